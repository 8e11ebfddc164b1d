// The player service as the scans' progress sink: the steps a scan reports reach a player
// client in another process (player-call --listen) as tuning events, with their records.
#include <binder/IServiceManager.h>
#include <clientframework/testing/Fixture.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Journal.h"
#include "SimPlayer.h"
#include "TvState.h"

using namespace android;

namespace {

// Serves the player from this process to a listener started as a program.
class PlayerScan : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        player = new sim::SimPlayerService(journal, tv);
        ASSERT_EQ(defaultServiceManager()->addService(String16("halvo.PlayerImpl"), player), NO_ERROR);
    }
    // Starts the listener and waits until it listens (its first line, from standard error).
    FILE* listen(int seconds) {
        const std::string line = "timeout -k 5 30 " + testing_support::binDir() + "/player-call --listen " +
                                 std::to_string(seconds) + " 2>&1";
        FILE* p = popen(line.c_str(), "r");
        char first[256] = {};
        if (p == nullptr || std::fgets(first, sizeof first, p) == nullptr) return p;
        EXPECT_EQ(std::string(first), "player-call: listening for " + std::to_string(seconds) + " s\n");
        return p;
    }
    static std::vector<std::string> finish(FILE* p, int* status) {
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        const int st = pclose(p);
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    cftest::Board board;
    sim::Journal journal{"/data/middleware-sim/journal.log"};
    sim::TvState tv;
    sp<sim::SimPlayerService> player;
};

}  // namespace

TEST_F(PlayerScan, AtvStepsArriveAsEvent3) {
    FILE* p = listen(2);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(player->events().lanes(), 1u);
    for (int k = 0; k <= 10; ++k) player->atvStep(k * 10, 45200 + (876250 - 45200) / 10 * k);
    int status = -1;
    const auto lines = finish(p, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "event 3 PostEvent_AtvAutoTuning 0 45200 3 3 1");
    EXPECT_EQ(lines[5], "event 3 PostEvent_AtvAutoTuning 50 460725 3 3 1");
    EXPECT_EQ(lines[10], "event 3 PostEvent_AtvAutoTuning 100 876250 3 3 0");
}

TEST_F(PlayerScan, DtvStepsArriveAsEvent5) {
    FILE* p = listen(2);
    ASSERT_NE(p, nullptr);
    for (int k = 0; k <= 10; ++k) player->dtvStep(1, k * 10, 474000 + 38400 * k);
    player->dtvStep(8, 100, 858000);
    int status = -1;
    const auto lines = finish(p, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 12u);
    // status, RF, percent, TV, radio and data services, quality, strength, frequency, user data
    EXPECT_EQ(lines[0], "event 5 PostEvent_DtvAutoTuning 1 21 0 5 0 0 90 80 474000 0");
    EXPECT_EQ(lines[5], "event 5 PostEvent_DtvAutoTuning 1 45 50 5 0 0 90 80 666000 0");
    EXPECT_EQ(lines[10], "event 5 PostEvent_DtvAutoTuning 1 69 100 5 0 0 90 80 858000 0");
    EXPECT_EQ(lines[11], "event 5 PostEvent_DtvAutoTuning 8 69 100 5 0 0 90 80 858000 0");
}

// A programme with signal gives event 7, one without event 8.
TEST_F(PlayerScan, SelectionArrivesAsSignalEvents) {
    FILE* p = listen(2);
    ASSERT_NE(p, nullptr);
    sim::Programme on, off;
    on.kind = sim::Kind::DTV;
    on.number = 3;
    off.kind = sim::Kind::ATV;
    off.number = 2;
    off.signal = false;
    player->programmeSelected(on);
    player->programmeSelected(off);
    int status = -1;
    const auto lines = finish(p, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"event 7 PostEvent_SignalLock 3 1", "event 8 PostEvent_SignalUnlock 2 0"}));
}

// The player's settings: what one connection sets, another reads back (the old answers were
// fixed defaults whatever was set).
TEST_F(PlayerScan, SettingsAreReadBack) {
    sp<IPlayerImpl> a, b;
    testing_support::captureStdout([&] {
        a = player->connect(nullptr);
        b = player->connect(nullptr);
    });
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> readBack;
    } cases[] = {
        {"cc mode", [&] { a->setCcMode(3); }, [&] { return b->getCcMode() == 3; }},
        {"antenna", [&] { a->setAntennaType(2); }, [&] { return b->getAntennaType() == 2; }},
        {"location", [&] { a->setUserLocationCode(77); }, [&] { return b->getUserLocationCode() == 77u; }},
        {"dvb-c region", [&] { a->setChinaDvbcRegion(5); }, [&] { return b->getChinaDvbcRegion() == 5; }},
        {"aft off", [&] { a->disableAft(); }, [&] { return !b->isAftEnabled(); }},
        {"teletext", [&] { a->openTeletext(1); }, [&] { return b->isTeletextDisplayed(); }},
        {"ginga", [&] { a->enableGinga(); }, [&] { return b->isGingaEnabled(); }},
        {"hbbtv", [&] { a->setHbbTVOnOff(true); },
         [&] {
             bool on = false;
             return b->getHbbTVOnOff(&on) && on;
         }},
        {"satellite", [&] { a->setCurrentSatelliteNumber(4); }, [&] { return b->getCurrentSatelliteNumber() == 4; }},
        {"transponder", [&] { a->setCurrentTransponderNumber(9); }, [&] { return b->getCurrentTransponderNumber() == 9; }},
        {"event status", [&] { a->setCurrentEventStatus(6, true); }, [&] { return b->getCurrentEventStatus(6) == 1; }},
        {"edid", [&] { a->setHdmiEdidVersionBySource(23, 1); }, [&] { return b->getHdmiEdidVersionBySource(23) == 1; }},
        {"country", [&] { a->setCountry(25); },
         [&] {
             String8 code;
             b->getCountryCode(code);
             return code == String8("GBR");
         }},
    };
    testing_support::captureStdout([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            c.set();
            EXPECT_TRUE(c.readBack());
        }
        a->disconnect();
        b->disconnect();
    });
}

// A raw request with a demodulator type outside Dtv_Demod_Type (0..5) is refused by the stub
// before the service sees it: one int32 0 (false), nothing called; the proxy's values work.
TEST_F(PlayerScan, DemodTypeOutsideItsValuesIsRefused) {
    sp<IPlayerImpl> c;
    testing_support::captureStdout([&] { c = player->connect(nullptr); });
    ASSERT_NE(c, nullptr);
    struct Case {
        int32_t type;
        bool served;
    };
    const Case cases[] = {{0, true}, {5, true}, {6, false}, {11, false}, {-1, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        Parcel data, reply;
        data.writeInterfaceToken(IPlayerImpl::descriptor);
        data.writeInt32(k.type);
        testing_support::captureStdout([&] { IInterface::asBinder(c)->transact(90, data, &reply); });
        reply.setDataPosition(0);
        if (!k.served) {
            EXPECT_EQ(reply.dataSize(), 4u);
            EXPECT_EQ(reply.readInt32(), 0);
            continue;
        }
        Dtv_Demod_Version v;
        ASSERT_EQ(reply.read(&v, sizeof v), NO_ERROR);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.name), 4), "SIMD");
        EXPECT_EQ(reply.readInt32(), 1);
    }
    Dtv_Demod_Version v;
    testing_support::captureStdout([&] { EXPECT_TRUE(c->getDTVDemodVersion(E_DEMOD_DTMB, &v)); });
}
