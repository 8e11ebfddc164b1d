// The scan, channel and timer services of the simulated middleware, in their own process,
// through the client facades: one programme database behind all three.
#include <channelmanager/ChannelManager.h>
#include <clientframework/testing/Collector.h>
#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/LogCapture.h>
#include <common/BoardPath.h>
#include <gtest/gtest.h>
#include <scanmanager/ScanManagerImpl.h>
#include <testing/Capture.h>
#include <timermanager/TimerManager.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace android;

namespace {

const char kJournal[] = "/data/middleware-sim/journal.log";

// Waits until every wanted line is in the journal; returns those still missing.
std::vector<std::string> missingFromJournal(const std::vector<std::string>& wanted) {
    // Rereads the whole file up to 500 times, 10 ms apart, so the wait is about five seconds plus
    // reading time. Lines must match entirely, which is why a wanted line for a call without
    // arguments ends in a space.
    std::vector<std::string> missing;
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(board::path(kJournal));
        std::set<std::string> have;
        for (std::string line; std::getline(in, line);) have.insert(line);
        // Emptied each round, so the result describes the latest reading and not lines that were
        // late in an earlier one.
        missing.clear();
        for (const auto& w : wanted)
            if (!have.count(w)) missing.push_back(w);
        if (missing.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return missing;
}

// Polls every 5 ms, 2000 times by default; time spent inside the condition comes on top of the
// limit. The closing call gives one more chance after the last sleep, and is the only one when ms
// is below 5.
template <class Done>
bool waitUntil(Done&& done, int ms = 10000) {
    for (int i = 0; i < ms / 5; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Runs the simulator as a child process and talks to it through three client facades. Members are
// destroyed in reverse order, so the facades are released first, then the child, and the board it
// runs on last.
class SimServices : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        // Ten intervals of 20 ms make a scan last about 200 ms: long enough for a 5 ms poll to
        // catch it half done, short enough to run several in one test.
        sim.start({"middleware-sim", "--scan-step-ms", "20"});
        // The child registers its services in its own time, so each name is awaited before the
        // facades connect.
        for (const char* name : {"halvo.ScanManagerImpl", "halvo.channelManager", "halvo.TimerManager"})
            ASSERT_NE(cftest::waitForService(name), nullptr) << name;
        scan = ScanManagerImpl::connect();
        channels = ChannelManager::connect();
        timers = TimerManager::connect();
        ASSERT_NE(scan, nullptr);
        ASSERT_NE(channels, nullptr);
        ASSERT_NE(timers, nullptr);
    }
    // End the connections before the service goes, so no death notice races the test's exit.
    void TearDown() override {
        // A failed assertion in SetUp still leads here, possibly with some facades never
        // connected, hence the null checks.
        if (scan != nullptr) scan->disconnect();
        if (channels != nullptr) channels->disconnect();
        if (timers != nullptr) timers->disconnect();
    }
    // "d1 d2 ... a1 ..." in database order.
    std::string listing() {
        // Each entry is a letter for the kind, the number, an "s" if scrambled, and a space. DTV
        // 5, which is scrambled, becomes "d5s ". One string thus checks order, kind, number and
        // scrambling together.
        std::string s;
        const int32_t n = channels->getProgramCount(E_COUNT_ATV_DTV);
        for (int32_t k = 0; k < n; ++k) {
            ProgramInfoQueryCriteria q;
            q.queryIndex = k;
            ProgramInfo p;
            channels->getProgramInfo(q, E_INFO_DATABASE_INDEX, &p);
            s += (p.serviceType == 1 ? "d" : "a") + std::to_string(p.number) + (p.isScramble ? "s " : " ");
        }
        return s;
    }
    cftest::Board board;
    cftest::Child sim;
    sp<ScanManagerImpl> scan;
    sp<ChannelManager> channels;
    sp<TimerManager> timers;
};

// Turns each listener callback into a Heard record, so that a test can wait for a number of events
// and then check their order and values.
class RecordingTimerListener : public TimerManagerListener {
public:
    struct Heard {
        int slot;
        int32_t nEvt, ext1;
        std::string text;
    };
// TIMERMANAGER_EVENTS applies this to each of its entries, producing one override per event that
// records the entry's slot and the first two arguments. The third argument is dropped and the text
// stays empty.
#define TIMER_SLOT(code, constant, op, slot) \
    void op(int32_t a, int32_t b, int32_t) override { add(Heard{slot, a, b, {}}); }
    TIMERMANAGER_EVENTS(TIMER_SLOT)
#undef TIMER_SLOT
    void PostEvent_TimeZoneChg(const Parcel& p) override {
        // The parcel has to be read in the order it was written: nEvt, ext1, then the zone text.
        // Braced initialisation guarantees left-to-right evaluation, so the two reads cannot swap.
        Heard h{14, p.readInt32(), p.readInt32(), {}};
        const String8 s = p.readString8();
        // Copies the text by length, so the record no longer depends on the local String8.
        h.text.assign(s.string(), s.size());
        add(h);
    }
    void PostEvent_VornServiceDeadth(int32_t, int32_t, int32_t) override { add(Heard{15, 0, 0, {}}); }

    std::vector<Heard> waitFor(size_t n) { return mHeard.waitFor(n); }

private:
    void add(const Heard& h) { mHeard.add(h); }
    cftest::Collector<Heard> mHeard;
};

}  // namespace

// Runs each way of starting a scan in turn and checks that the programmes of its kind drop and
// then return, leaving the listing as it was.
TEST_F(SimServices, ScansEmptyAndRefillTheirKind) {
    EXPECT_EQ(listing(), "d1 d2 d3 d4 d5s a1 a2 a3 ");
    struct Case {
        const char* what;
        std::function<bool()> start;
        int32_t countType;
        int32_t total;
    };
    // Each case names the count to watch and its full value. The automatic scan's start gives no
    // answer to test, so its lambda returns true and the falling count alone shows that it began.
    const Case cases[] = {
        {"full", [&] { return scan->startFullScan(); }, E_COUNT_DTV, 5},
        {"quick", [&] { return scan->startQuickScan(); }, E_COUNT_DTV, 5},
        {"auto", [&] { scan->startAutoScan(); return true; }, E_COUNT_DTV, 5},
        {"atv", [&] { return scan->setAutoTuningStart(500000, 45200, 876250, 0); }, E_COUNT_ATV, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.start());
        // The count has to be seen below its total first; otherwise a scan that did nothing would
        // pass the checks that follow.
        EXPECT_TRUE(waitUntil([&] { return channels->getProgramCount(c.countType) < c.total; }));
        // The end is awaited before comparing, and also because the next case's start would be
        // refused while this scan runs.
        EXPECT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
        EXPECT_EQ(channels->getProgramCount(c.countType), c.total);
        EXPECT_EQ(listing(), "d1 d2 d3 d4 d5s a1 a2 a3 ");
    }
    // The ATV start must be journalled with its four arguments in call order; the two calls
    // without arguments end in a space.
    const auto missing = missingFromJournal({"scan 8 setAutoTuningStart 500000, 45200, 876250, 0",
                                             "scan 29 startFullScan ", "scan 3 isScanning "});
    for (const auto& m : missing) ADD_FAILURE() << "not in the journal: " << m;
}

TEST_F(SimServices, StopEndsAScan) {
    ASSERT_TRUE(scan->setAutoTuningStart(0, 0, 0, 0));
    EXPECT_FALSE(scan->startFullScan());  // one scan at a time
    EXPECT_TRUE(scan->setAutoTuningEnd());
    EXPECT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    // How many ATV programmes are back depends on when the stop lands, so only the upper bound is
    // certain. The DTV programmes are not part of this scan and stay at five.
    EXPECT_LE(channels->getProgramCount(E_COUNT_ATV), 3);
    EXPECT_EQ(channels->getProgramCount(E_COUNT_DTV), 5);
}

// A stop answers whether it ended a scan: false with none running or one of the other kind.
TEST_F(SimServices, StopThatEndsNothingSaysSo) {
    EXPECT_FALSE(scan->setAutoTuningEnd());
    EXPECT_FALSE(scan->stopScan());
    struct Case {
        const char* what;
        std::function<bool()> start, wrongStop, stop;
    };
    // Each case pairs a start with the stop of the other kind and the stop of its own: stopScan
    // ends DTV scans and setAutoTuningEnd ends ATV scans.
    const Case cases[] = {
        {"atv", [&] { return scan->setAutoTuningStart(0, 0, 0, 0); }, [&] { return scan->stopScan(); },
         [&] { return scan->setAutoTuningEnd(); }},
        {"dtv", [&] { return scan->startFullScan(); }, [&] { return scan->setAutoTuningEnd(); },
         [&] { return scan->stopScan(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.start());
        EXPECT_FALSE(c.wrongStop());
        // The refused stop must also have left the scan running. The calls up to the matching stop
        // have to fit within the scan's roughly 200 ms.
        EXPECT_TRUE(scan->isScanning());
        EXPECT_TRUE(c.stop());
        // Polled instead of checked once, so the test does not rely on the scan being over at the
        // moment the stop returns.
        EXPECT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
        EXPECT_FALSE(c.stop());  // already ended
    }
}

TEST_F(SimServices, SelectionAndProgrammeInfo) {
    // The second argument is the service type, 1 for DTV and 0 for ATV. It is needed because
    // numbers 1 to 3 exist in both kinds.
    channels->selectProgram(2, int8_t(1), int16_t(0));
    EXPECT_EQ(channels->getCurrChannelNumber(), 2);
    ProgramInfo p;
    channels->getCurrentProgramInfo(&p);
    EXPECT_EQ(p.number, 2);
    EXPECT_EQ(p.serviceType, 1);
    EXPECT_STREQ(p.serviceName.string(), "Sim Two");
    channels->selectProgram(3, int8_t(0), int16_t(0));  // ATV 3
    ProgramInfoQueryCriteria q;
    channels->getProgramInfo(q, E_INFO_CURRENT, &p);
    EXPECT_EQ(p.number, 3);
    EXPECT_EQ(p.serviceType, 0);
    // Database indexes count from 0 with DTV first: DTV 1 to 5 take 0 to 4 and ATV 1 to 3 take 5
    // to 7, so ATV 3 is 7.
    EXPECT_EQ(p.queryIndex, 7);
    q.number = 5;
    q.serviceType = 1;
    // This query looks up by number and service type together, and finds DTV 5 although ATV 3 is
    // the one selected.
    channels->getProgramInfo(q, E_INFO_PROGRAM_NUMBER, &p);
    EXPECT_TRUE(p.isScramble);
    EXPECT_EQ(p.queryIndex, 4);
    // The selection before ATV 3 was DTV 2, so going back crosses from one kind to the other.
    channels->returnToPreviousProgram();
    EXPECT_EQ(channels->getCurrChannelNumber(), 2);
    channels->programUp(E_PROG_LOOP_DTV);
    EXPECT_EQ(channels->getCurrChannelNumber(), 3);
    channels->selectProgram(9, int8_t(1), int16_t(0));  // not in the database: nothing changes
    EXPECT_EQ(channels->getCurrChannelNumber(), 3);
    const auto missing = missingFromJournal({"channel 8 selectProgram 2, 1, 0", "channel 10 getCurrChannelNumber "});
    for (const auto& m : missing) ADD_FAILURE() << "not in the journal: " << m;
}

// What a client sets is what it reads back: names (from the command line too), attributes,
// favourites, the ATV station name.
TEST_F(SimServices, SettersAreReadBack) {
    const std::string tool = testing_support::binDir() + "/channelmanager-call";
    // The tool runs as a separate process with its own connection, so reading the name back here
    // shows that the service holds it, not the client that set it.
    ASSERT_EQ(std::system((tool + " setProgramName 2 1 0 'Renamed Two' >/dev/null").c_str()), 0);
    String8 name;
    channels->getProgramName(2, 1, 0, name);
    EXPECT_STREQ(name.string(), "Renamed Two");
    // This overload takes no service type; the name is then read back from DTV 3.
    channels->setProgramName(uint16_t(3), uint16_t(0), String8("Three by major"));
    channels->getProgramName(3, 1, 0, name);
    EXPECT_STREQ(name.string(), "Three by major");

    // Pairs each attribute number with the ProgramInfo flag that must show the same state, through
    // a pointer to member, so one loop body checks both ways of reading it.
    struct Case {
        int32_t attribute;
        bool ProgramInfo::*field;
    } cases[] = {{0, &ProgramInfo::isLock}, {1, &ProgramInfo::isSkip}, {2, &ProgramInfo::isHide}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The arguments are attribute, programme number, service type and a last value of 0. Here
        // that means DTV 1, while the same call with service type 0 addresses ATV 1.
        EXPECT_FALSE(channels->getProgramAttribute(c.attribute, 1, 1, 0));
        channels->setProgramAttribute(c.attribute, 1, 1, 0, true);
        EXPECT_TRUE(channels->getProgramAttribute(c.attribute, 1, 1, 0));
        EXPECT_FALSE(channels->getProgramAttribute(c.attribute, 1, 0, 0));  // ATV 1 untouched
        ProgramInfoQueryCriteria q{};
        q.number = 1;
        q.serviceType = 1;
        ProgramInfo info;
        channels->getProgramInfo(q, E_INFO_PROGRAM_NUMBER, &info);
        EXPECT_TRUE(info.*c.field);
        // Clearing is checked as well as setting, so a setter that ignored its last argument would
        // fail.
        channels->setProgramAttribute(c.attribute, 1, 1, 0, false);
        EXPECT_FALSE(channels->getProgramAttribute(c.attribute, 1, 1, 0));
    }
    EXPECT_FALSE(channels->getProgramAttribute(7, 1, 1, 0));  // not an attribute of this TV

    // The list number comes first here, then the programme number and service type, so both calls
    // concern ATV 2.
    channels->addProgramToFavorite(0, 2, 0, 0);
    channels->addProgramToFavorite(3, 2, 0, 0);
    ProgramInfoQueryCriteria q{};
    q.number = 2;
    q.serviceType = 0;
    ProgramInfo info;
    channels->getProgramInfo(q, E_INFO_PROGRAM_NUMBER, &info);
    // Each favourite list is one bit: lists 0 and 3 give 1 + 8 = 0x9. Removing list 0 clears only
    // its bit and leaves 0x8.
    EXPECT_EQ(info.favorite, 0x9);
    channels->deleteProgramFromFavorite(0, 2, 0, 0);
    channels->getProgramInfo(q, E_INFO_PROGRAM_NUMBER, &info);
    EXPECT_EQ(info.favorite, 0x8);

    String8 station("Station Two");
    EXPECT_TRUE(scan->setAtvStationName(2, station));
    scan->getAtvStationName(2, name);
    EXPECT_STREQ(name.string(), "Station Two");
    String8 none("x");
    // The built-in database has ATV 1 to 3, so there is no station 9 to name and the setter
    // answers false.
    EXPECT_FALSE(scan->setAtvStationName(9, none));
}

TEST_F(SimServices, ClockAndTimeZoneWithTheirEvents) {
    sp<RecordingTimerListener> listener = new RecordingTimerListener();
    // Registered before the clock is set, so that the event from that first change is recorded
    // too.
    timers->setListener(listener);
    ST_TIME set;
    set.u16Year = 2026;
    set.u8Month = 12;
    set.u8Day = 21;
    set.u8Hour = 10;
    set.u8Minute = 20;
    set.u8Second = 30;
    timers->setClkTime(set, false);
    struct tm t = {};
    timers->getClkTime(t);
    // ST_TIME holds the full year and months from 1, while struct tm counts years from 1900 and
    // months from 0: 2026 becomes 126 and December 11.
    EXPECT_EQ(t.tm_year, 126);
    EXPECT_EQ(t.tm_mon, 11);
    EXPECT_EQ(t.tm_mday, 21);
    EXPECT_EQ(t.tm_hour, 10);
    EXPECT_EQ(t.tm_min, 20);
    // The clock goes on running between the two calls, so up to two seconds' advance is accepted.
    // Starting at second 30 keeps that advance within the same minute.
    EXPECT_LE(t.tm_sec - 30, 2);
    EXPECT_EQ(t.tm_wday, 1);  // date -u -d 2026-12-21 +%w
    timers->setTimeZone(3, true);
    EXPECT_EQ(timers->getTimeZone(), 3);
    // The wait is for both events, and their order must follow the order of the two setter calls.
    const auto heard = listener->waitFor(2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].slot, 13);  // the clock changed
    EXPECT_EQ(heard[1].slot, 14);  // the zone changed, with its text
    EXPECT_EQ(heard[1].ext1, 3);
    EXPECT_EQ(heard[1].text, "GMT+3");
    timers->setTimeFormat12Hrs();
    EXPECT_TRUE(timers->isTimeFormat12Hrs());
    EPG_EVENT_TIMER_INFO e;
    e.u32StartTime = 1000;
    e.u32DurationTime = 60;
    e.u16MajorNumber = 9;
    EXPECT_EQ(timers->addEpgEvent(e), 0);
    EXPECT_EQ(timers->getEpgTimerEventCount(), 1u);
    EPG_EVENT_TIMER_INFO back;
    // The first event added to an empty list is found at index 0.
    EXPECT_TRUE(timers->getEpgTimerEventByIndex(back, 0));
    EXPECT_EQ(back.u32StartTime, 1000u);
    EXPECT_EQ(back.u16MajorNumber, 0);  // not in the short form
    const auto missing = missingFromJournal({"timer 23 setTimeZone 3, true"});
    for (const auto& m : missing) ADD_FAILURE() << "not in the journal: " << m;
}

// A channel file of the board replaces the built-in programmes; a bad one stops the program.
TEST(SimChannelFile, UsedOrRefused) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    std::filesystem::create_directories(board::path("/config"));
    {
        // The stream is a temporary that closes at the end of this statement, so the content is
        // written out before the simulator starts. ATV is deliberately listed first, to let the
        // index check below show that DTV is still put ahead.
        std::ofstream(board::path("/config/channels")) << "atv 4 Four\ndtv 8 Eight scrambled\n";
    }
    {
        // The inner block ends this simulator before the refused file is tried. The facade is
        // declared after it and so is released first.
        cftest::Child sim({"middleware-sim", "--channels", "/config/channels"});
        ASSERT_NE(cftest::waitForService("halvo.channelManager"), nullptr);
        sp<ChannelManager> c = ChannelManager::connect();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getProgramCount(E_COUNT_DTV), 1);
        EXPECT_EQ(c->getProgramCount(E_COUNT_ATV), 1);
        ProgramInfo p;
        c->getProgramInfo(0, &p);
        EXPECT_EQ(p.number, 8);  // DTV first
        c->disconnect();
    }
    {
        std::ofstream(board::path("/config/bad")) << "dtv 1 One\nsat 2 Two\n";
    }
    // A simulator that accepted the file would keep running. The limit ends it after 10 s, by
    // force 2 s later, with an exit status other than 1. Standard error is merged because popen
    // reads only standard output.
    const std::string cmd = "timeout -k 2 10 " + testing_support::binDir() +
                            "/middleware-sim --channels /config/bad 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The output is read to its end before this call, so the child can finish writing. The result
    // is a wait status, which has to be taken apart before the exit code can be compared.
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("/config/bad:2:"), std::string::npos) << out;
}

// A service registered only after the second lookup is found at the third: two warnings under
// the facade's tag, no error; a cached entry is not looked up again. One board per process, so
// one client per test.
namespace {
struct LookupCase {
    const char* service;
    const char* tag;
    const char* waiting;
    std::function<bool()> connect;  // connects, disconnects again; true when it connected
};
// Disconnects at once, so a second call has to connect anew even when the service itself comes
// from the cache.
template <class Facade>
bool connectOnce() {
    sp<Facade> f = Facade::connect();
    if (f != nullptr) f->disconnect();
    return f != nullptr;
}
const LookupCase kLookups[] = {
    {"halvo.ScanManagerImpl", "ScanManagerImpl", "ScanManagerImplService not published, waiting...\n",
     connectOnce<ScanManagerImpl>},
    {"halvo.channelManager", "ChannelManager", "ChannelManagerService not published, waiting...\n",
     connectOnce<ChannelManager>},
    {"halvo.TimerManager", "TimerManager", "TimerManagerService not published, waiting...\n",
     connectOnce<TimerManager>},
};
// The parameter is an index into kLookups. A new entry there is only tested once its index is
// added to the instantiation below.
class ClientLookup : public testing::TestWithParam<int> {};
}  // namespace

TEST_P(ClientLookup, LateServiceFoundAtTheThirdAttempt) {
    const LookupCase& c = kLookups[GetParam()];
    SCOPED_TRACE(c.service);
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    // Started before the first connect, so the delay is already running when the facade begins to
    // look the service up.
    cftest::Recorder recorder(c.service, 700);  // registered 0.7 s after its control object
    cftest::LogCapture log;
    EXPECT_TRUE(c.connect());
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, c.tag, c.waiting), 2);
    EXPECT_EQ(log.count(ANDROID_LOG_ERROR, c.tag), 0);
    EXPECT_TRUE(c.connect());  // from the cache: no more waiting
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, c.tag, c.waiting), 2);
    // Both calls reach the service as separate connections, although only the first had to wait:
    // the lookup is cached, the connection is not.
    EXPECT_EQ(recorder.connects(), 2);
}
INSTANTIATE_TEST_SUITE_P(Clients, ClientLookup, testing::Values(0, 1, 2));
