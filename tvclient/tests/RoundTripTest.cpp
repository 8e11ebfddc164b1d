// The client against the simulated middleware in another process: every method through
// BpTvManager into the service's BnTvManager, and the in-memory TV behind it.
#include <common/BoardPath.h>
#include <gtest/gtest.h>
#include <tvmanager/TvManager.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "Catalogue.h"
#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/SimJournal.h>
#include "Listener.h"

using namespace android;

namespace {

using cftest::journalLines;
using cftest::missingFromJournal;

class TvSim : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        sim.start({"middleware-sim"});
        ASSERT_NE(cftest::waitForService("halvo.TvManager"), nullptr);
    }
    // End the connection before the service goes, so no death notice races the test's exit.
    void TearDown() override { TvManager::disconnect(); }
    cftest::Board board;
    cftest::Child sim;
};

}  // namespace

TEST_F(TvSim, EveryMethodReachesTheService) {
    std::vector<std::string> wanted;
    for (const auto& e : catalogue::all()) {
        if (!e.facade) continue;
        const std::string args = e.callFacade();
        wanted.push_back("tv " + std::to_string(e.code) + " " + e.name + " " + args);
    }
    EXPECT_EQ(wanted.size(), 93u);
    const auto missing = missingFromJournal(wanted);
    for (const auto& m : missing) ADD_FAILURE() << "not in the journal: " << m;
}

TEST_F(TvSim, SourceSwitchIsKeptAndJournaled) {
    EXPECT_TRUE(TvManager::setInputSource(1));
    EXPECT_EQ(TvManager::getCurrentInputSource(), 1);
    sp<tvtest::RecordingListener> listener = new tvtest::RecordingListener();
    TvManager::getTvManager()->setListener(listener);
    EXPECT_TRUE(TvManager::setInputSource(28));
    EXPECT_EQ(TvManager::getCurrentInputSource(), 28);
    EXPECT_EQ(TvManager::getCurrentMainInputSource(), 28);
    EXPECT_TRUE(missingFromJournal({"tv 30 setInputSource 28"}).empty());
    // the service reports the lock on the new source (the report on source 1 may come first)
    bool locked = false;
    for (size_t n = 1; n <= 2 && !locked; ++n)
        for (const auto& h : listener->waitFor(n, 2000)) locked = locked || (h.slot == 4 && h.nEvt == 28);
    EXPECT_TRUE(locked);
}

TEST_F(TvSim, InMemoryTv) {
    TvTypeInfo info;
    TvManager::getTvInfo(info);
    EXPECT_EQ(info.u8RoutePath[0], 2);  // slot 0 cable: DVB-C
    EXPECT_EQ(info.u8RoutePath[2], 4);  // DVB-S is route bit 4
    EXPECT_EQ(TvManager::getRoutePathDtvType(1), 1);  // slot 1 air: DVB-T

    EXPECT_TRUE(TvManager::setEnvironment(String8("CEnv_PowerMode"), String8("2"), true));
    EXPECT_STREQ(TvManager::getEnvironment(String8("CEnv_PowerMode")).string(), "2");

    const uint8_t data[5] = {0, 1, 127, 128, 255};
    uint8_t back[5] = {};
    EXPECT_TRUE(TvManager::writeToFlashByBank(2, data, 5));
    EXPECT_TRUE(TvManager::readFromFlashByAddr(2 * 65536, 5, back));
    EXPECT_TRUE(std::equal(data, data + 5, back));
    uint8_t eeprom[3] = {9, 8, 7}, eepromBack[3] = {};
    EXPECT_TRUE(TvManager::writeToEeprom(100, eeprom, 3));
    EXPECT_TRUE(TvManager::readFromEeprom(100, eepromBack, 3));
    EXPECT_EQ(eepromBack[2], 7);
    EXPECT_FALSE(TvManager::readFromEeprom(65535, eepromBack, 2));  // past the end

    int32_t length = 0;
    int16_t* version = TvManager::setZarnCommonCommand(String8("GetVersion"), length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(version[2], 3);
    String8 cmd("Ping");
    EXPECT_TRUE(TvManager::getZarnInterfaceCommand(cmd));
    EXPECT_STREQ(cmd.string(), "Ping:ok");

    DTV_SPECIFIC_PROGINFO prog;
    TvManager::getCurrentProgramSpecificInfo(&prog);
    EXPECT_STREQ(prog.m_sServiceName.string(), "Sim One HD");
    EXPECT_EQ(prog.m_u16Width, 1920);
    int32_t sources[38] = {};
    TvManager::getSourceList(sources);
    EXPECT_EQ(sources[28], 1);
    String8 boardName;
    TvManager::getSystemBoardName(boardName);
    EXPECT_STREQ(boardName.string(), "HOSTBOARD");
}

// The command-line tool of the board: another program switching the source.
TEST_F(TvSim, CommandLineTool) {
    auto run = [](const std::string& args) {
        const std::string cmd = "timeout -k 1 20 " + testing_support::binDir() + "/tvmanager-call " + args + " 2>&1";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
            pclose(p);
        }
        return out;
    };
    EXPECT_EQ(run("setInputSource 28"), "true\n");
    EXPECT_EQ(run("getCurrentInputSource"), "28\n");
    EXPECT_EQ(run("readFromEeprom 16 2"), "true ffff\n");
    EXPECT_EQ(run("writeToEeprom 16 0a 3"),
              "tvmanager-call: writeToEeprom: u16Size (argument 3) wants a size in 0..1 (the bytes given), not \"3\"\n");
    // a read larger than one reply carries is refused, not read past the tool's buffer
    EXPECT_EQ(run("readFromFlashByAddr 256 3000000"),
              "tvmanager-call: readFromFlashByAddr: u32ReadSize (argument 2) wants a size in 0..260080 (the most one "
              "reply carries), not \"3000000\"\n");
    EXPECT_EQ(run("readFromFlashByBank 1 3000000"),
              "tvmanager-call: readFromFlashByBank: u32Size (argument 2) wants a size in 0..260080 (the most one reply "
              "carries), not \"3000000\"\n");
    EXPECT_EQ(run("readFromFlashByAddr 65536 2"), "true ffff\n");
    EXPECT_TRUE(missingFromJournal({"tv 30 setInputSource 28"}).empty());
}

// A person (or test) makes the service send any event to its clients.
TEST_F(TvSim, ServiceSendsEventsOnRequest) {
    EXPECT_EQ(TvManager::getCurrentInputSource(), 28);
    sp<tvtest::RecordingListener> listener = new tvtest::RecordingListener();
    TvManager::getTvManager()->setListener(listener);
    EXPECT_TRUE(TvManager::setZarnInterfaceCommand(String8("SendEvent 9 1 2 3")));
    auto heard = listener->waitFor(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].slot, 7);
    EXPECT_EQ(heard[0].nEvt, 1);
    EXPECT_EQ(heard[0].ext2, 3);
}

namespace {
// A client that does not take its events (as a process without a thread pool): its callback
// object holds each event until released.
class StalledClient : public BBinder {
public:
    void release() {
        std::lock_guard<std::mutex> l(mMutex);
        mReleased = true;
        mCond.notify_all();
    }
    bool entered() {
        std::lock_guard<std::mutex> l(mMutex);
        return mEntered;
    }

protected:
    status_t onTransact(uint32_t, const Parcel&, Parcel*, uint32_t) override {
        std::unique_lock<std::mutex> l(mMutex);
        mEntered = true;
        mCond.wait(l, [&] { return mReleased; });
        return NO_ERROR;
    }

private:
    std::mutex mMutex;
    std::condition_variable mCond;
    bool mEntered = false;
    bool mReleased = false;
};
}  // namespace

TEST_F(TvSim, ClientThatTakesNoEventsHoldsUpNoOther) {
    sp<ITvManagerService> service =
        ITvManagerService::asInterface(defaultServiceManager()->checkService(String16("halvo.TvManager")));
    ASSERT_NE(service, nullptr);
    sp<StalledClient> stalled = new StalledClient();
    sp<ITvManager> stalledConnection = service->connect(ITvManagerClient::asInterface(stalled));
    ASSERT_NE(stalledConnection, nullptr);
    EXPECT_TRUE(stalledConnection->setInputSource(1));  // its SignalLock waits in the stalled client
    for (int i = 0; i < 500 && !stalled->entered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(stalled->entered());

    EXPECT_EQ(TvManager::getCurrentInputSource(), 1);
    sp<tvtest::RecordingListener> listener = new tvtest::RecordingListener();
    TvManager::getTvManager()->setListener(listener);
    for (int v = 1; v <= 5; ++v) {
        const std::string cmd = "SendEvent 9 " + std::to_string(v) + " 0 0";
        EXPECT_TRUE(TvManager::setZarnInterfaceCommand(String8(cmd.c_str())));
    }
    const auto heard = listener->waitFor(5);
    ASSERT_EQ(heard.size(), 5u);
    for (int v = 1; v <= 5; ++v) EXPECT_EQ(heard[v - 1].nEvt, v) << "in the order sent";
    stalled->release();
    stalledConnection->disconnect();
}

// setZarnCommonCommand's reply is the call's own: callers at once each get their command's values.
TEST_F(TvSim, CommonCommandRepliesOfConcurrentCallers) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([t, &wrong] {
            const bool version = t % 2 == 0;
            for (int i = 0; i < 1500; ++i) {
                int32_t length = 0;
                int16_t* v = TvManager::setZarnCommonCommand(String8(version ? "GetVersion" : "GetSourceCount"), length);
                const bool ok = version ? (length == 3 && v != nullptr && v[0] == 1 && v[1] == 0 && v[2] == 3)
                                        : (length == 1 && v != nullptr && v[0] == 7);
                if (!ok) ++wrong;
            }
        });
    }
    for (auto& c : callers) c.join();
    EXPECT_EQ(wrong, 0);
}
