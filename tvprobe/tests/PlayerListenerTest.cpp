// The player listener and the player-side test cases, with the raw recorder as the player
// service: event bytes as the player protocol lays them out, requests as the recorder saw them.
#include <clientframework/testing/Fixture.h>
#include <common/BoardPath.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Agent.h"
#include "tvprobe/AT_CmdManager_ZARN.h"
#include "tvprobe/AT_ServiceManager.h"
#include "tvprobe/ServiceListeners.h"
#include "tvprobe/Sleep.h"
#include "tvprobe/TestSuite_Direct_Cmd_ZARN.h"

using namespace android;

namespace {

// The recorder stands in for the player service in this process, so a test can send raw scan
// events to the registered listener, script the answers to requests and read the requests back.
// Some tests connect the player alone and watch the shared wait flag or the printed fields. Others
// bring up the remaining services with the simulator, call initService and run direct commands
// through the suite. A scan blocks its caller until an end event or the player's death, so it runs
// in ScanThread while the test thread plays the player.
const char kClient[] = "halvo.IPlayerImplClient";
constexpr uint32_t kAtvScanEvent = 3;
constexpr uint32_t kDtvScanEvent = 5;

// Atomic because the scan's thread increments it while the test's thread polls it.
std::atomic<int> gSleeps{0};
// Counted, and short, so that a scan's wait loop turns without holding the test up.
void countingSleep(unsigned) {
    ++gSleeps;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

AT_CMD direct(int cmd, int p0 = 0) {
    // Value initialisation zeroes the remaining parameters, so a command sees 0 wherever the test
    // gives nothing.
    AT_CMD c{};
    c.iCmdType = 17;
    c.iCmd = cmd;
    c.pnCmdPara[0] = p0;
    return c;
}

// Reads a request's last argument without parsing what precedes it: the final four bytes, in the
// host's byte order. A record shorter than four bytes gives 0, so a test expecting 0 could not
// tell the two apart.
int32_t lastInt32(const std::vector<uint8_t>& bytes) {
    int32_t v = 0;
    if (bytes.size() >= 4) std::memcpy(&v, bytes.data() + bytes.size() - 4, 4);
    return v;
}

// Takes records until one with `code`; false when none comes.
bool takeCode(cftest::Recorder& r, uint32_t code, cftest::Recorder::Record* out) {
    // Records with other codes are consumed and lost on the way, so requests have to be looked for
    // in the order they were made. The bound of 20 keeps a chatty client from holding the test.
    for (int k = 0; k < 20; ++k) {
        if (!r.take(out, 3000)) return false;
        if (out->code == code) return true;
    }
    return false;
}

class PlayerListener : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        tvprobe::setSleeper(&countingSleep);
        AT_CmdManager_ZARN::GetInstance();
        mkdir(board::path("/Customer").c_str(), 0755);
    }
    // For tests that need no service but the player; the scan and signal tests connect through
    // initService instead.
    void connectPlayer() {
        ASSERT_TRUE(player.ok());
        ASSERT_TRUE(player.waitRegistered());
        ASSERT_TRUE(xSrvMGR->connectPlayer());
    }
    void TearDown() override {
        // Runs while the board and the recorder still exist, since members are destroyed after
        // TearDown.
        xSrvMGR->disconnectAll();
        // The flag is static and would otherwise carry over into the next test in this process.
        AT_ServiceManager::bIsWaitEvent = false;
        tvprobe::setSleeper(nullptr);
    }

    // Constructed before the recorder, which registers its service on this board, and destroyed
    // after it.
    cftest::Board board;
    cftest::Recorder player{"halvo.PlayerImpl"};
};

// Command 4 on a thread of its own, as the agent's main thread would run it.
class ScanThread {
public:
    ScanThread() {
        mThread = std::thread([this] {
            out = testing_support::captureStdout([this] { result = mSuite.ProcessATCommand(direct(4, 25)) ? 1 : 0; });
        });
        // Returns when the journal shows that tuning has started, or after about 5 s (500 turns of
        // 10 ms), so the caller must not take a started scan for granted.
        for (int k = 0; k < 500 && tvprobe_test::journalLines("setAutoTuningStart").empty(); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Destroying a joinable std::thread would terminate the process, for instance when an ASSERT
    // leaves the test early.
    ~ScanThread() { join(); }
    // Until the wait loop has turned: an end event sent before it would end the scan before it
    // prints its waiting line.
    void awaitWaiting() {
        // Compares with the count at entry, not with zero, because the command may have slept
        // before it reached its wait loop. Gives up after about 10 s.
        const int seen = gSleeps.load();
        for (int k = 0; k < 1000 && gSleeps.load() == seen; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void join() {
        // A second call does nothing, so a test can join explicitly and the destructor can still
        // run.
        if (mThread.joinable()) mThread.join();
    }

    // -1 while the command is running, then 1 for a pass or 0 for a failure.
    std::atomic<int> result{-1};
    // A plain string written by the scan's thread, so it may be read only after join().
    std::string out;

private:
    TestSuite_Direct_Cmd_ZARN mSuite;
    std::thread mThread;
};

}  // namespace

TEST_F(PlayerListener, ScanProgressEndsTheWaitOnlyAtItsEnd) {
    connectPlayer();
    // The percentage is kept as a signed 8-bit value: 356 - 256 = 100 ends the scan, while 200 -
    // 256 = -56 does not. The frequency ends it only above 876250, so 876251 does even at 0
    // percent. For DTV the first word decides: 8 ends the wait and 9 does not. The records with
    // missing fields listed here leave the wait running.
    struct Case {
        const char* name;
        uint32_t code;
        std::vector<int32_t> words;
        bool ends;
    } cases[] = {
        {"ATV 100 %", kAtvScanEvent, {100, 45200, 3, 2, 1}, true},
        {"ATV 356 cut to 100", kAtvScanEvent, {356, 45200, 3, 2, 1}, true},
        {"ATV 200 cut to -56", kAtvScanEvent, {200, 45200, 3, 2, 1}, false},
        {"ATV 99 %", kAtvScanEvent, {99, 876250, 3, 2, 1}, false},
        {"ATV past the end frequency", kAtvScanEvent, {0, 876251, 0, 0, 1}, true},
        {"ATV short record", kAtvScanEvent, {}, false},
        {"ATV percent only", kAtvScanEvent, {50}, false},
        {"DTV end", kDtvScanEvent, {8, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"DTV end, other fields set", kDtvScanEvent, {8, 34, 100, 12, 3, 1, 80, 90, 618000, 7}, true},
        {"DTV first programme done", kDtvScanEvent, {9, 34, 100, 12, 3, 1, 80, 90, 618000, 7}, false},
        {"DTV short record", kDtvScanEvent, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, because an ending event clears it and the next case would then
        // pass or fail on the old value.
        AT_ServiceManager::bIsWaitEvent = true;
        EXPECT_EQ(player.rawEvent(c.code, kClient, c.words), NO_ERROR);
        // Read as soon as rawEvent returns, so the listener must have handled the event by then.
        EXPECT_EQ(AT_ServiceManager::bIsWaitEvent.load(), !c.ends);
    }
    // A normal end must not look like the player's death, which makes a waiting scan fail.
    EXPECT_FALSE(AT_ServiceManager::bPlayerDied);
}

TEST_F(PlayerListener, ProgressLinesCarryEveryField) {
    connectPlayer();
    const std::string atv = testing_support::captureStdout(
        [&] { player.rawEvent(kAtvScanEvent, kClient, std::vector<int32_t>{-3, -1, 70000, 5, 2}); });
    // The words are narrowed before printing: -1 as unsigned 32 bits is 4294967295, 70000 - 65536
    // = 4464 in 16 bits, and the flag value 2 prints as 1.
    EXPECT_EQ(atv, "u8Percent = -3\nu32FrequencyKHz = 4294967295\nu16ScannedChannelNum = 4464\n"
                   "u16CurScannedChannel = 5\nbIsScaningEnable = 1\n");
    const std::string dtv = testing_support::captureStdout([&] {
        player.rawEvent(kDtvScanEvent, kClient, std::vector<int32_t>{1, 300, 42, 11, 12, 13, 70000, 15, -2, -1});
    });
    // Here 300 - 256 = 44 in 8 bits. Despite its name u32CurrFrequency prints signed, so -2 stays
    // -2, while u32UsrData prints -1 as 4294967295.
    EXPECT_EQ(dtv, "enScanStatus = 1\nu8CurrRFCh = 44\nu8ScanPercentageNum = 42\nu16DTVSrvCount = 11\n"
                   "u16RadioSrvCount = 12\nu16DataSrvCount = 13\nu16SignalQuality = 4464\nu16SignalStrength = 15\n"
                   "u32CurrFrequency = -2\nu32UsrData = 4294967295\n");
}

TEST_F(PlayerListener, RouteSwitchSendsTheEntryIndex) {
    cftest::Recorder tv("halvo.TvManager");
    ASSERT_TRUE(tv.waitRegistered());
    Parcel info;
    for (int32_t v : {1, 2, 3, 4, 5, 6, 1, 2, 2, 0}) info.writeInt32(v);
    tv.script(16, info);  // getTvInfo: six types, then the four route entries
    connectPlayer();
    // Request 59 is the route switch; answering 1 makes the player accept it.
    player.script(59, 1);
    TestSuite_Direct_Cmd_ZARN suite;
    bool ok = false;
    const std::string out = testing_support::captureStdout([&] { ok = suite.ProcessATCommand(direct(89, 2)); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "xSrvMGR->switchDtvRoute(2)");
    cftest::Recorder::Record r;
    ASSERT_TRUE(takeCode(player, 59, &r));
    // This 2 is a position in the table, not the command's parameter: of the entries 1, 2, 2, 0
    // the value 2 stands at 1 and 2, and the last match wins.
    EXPECT_EQ(lastInt32(r.bytes), 2);
    // The result line may still be buffered, so it is flushed before the file is read.
    AT_CmdManager::GetInstance()->FlushLog();
    EXPECT_EQ(testing_support::readFile(board::path("/Customer/testlog")), "E_ROUTE_DVBC\n");
}

TEST_F(PlayerListener, AtvScanRunsUntilTheEndEvent) {
    cftest::Child sim({"middleware-sim", "--skip", "player", "--scan-step-ms", "1"});
    ASSERT_NE(cftest::waitForService("halvo.channelManager"), nullptr);
    ASSERT_TRUE(player.waitRegistered());
    // The scan sets the country on the player first, so the recorder has to accept that request.
    player.script(62, 1);
    ASSERT_EQ(xSrvMGR->initService(), 0);
    ASSERT_TRUE(xSrvMGR->canAwaitScanEnd());
    ScanThread scan;
    scan.awaitWaiting();
    // Still -1 after the loop has turned: the command is waiting and has not returned early.
    EXPECT_EQ(scan.result.load(), -1);
    // Ends by its percentage; 876250 is the upper limit itself and not yet past it.
    player.rawEvent(kAtvScanEvent, kClient, std::vector<int32_t>{100, 876250, 3, 3, 0});
    scan.join();
    EXPECT_EQ(scan.result.load(), 1) << scan.out;
    EXPECT_NE(scan.out.find("###before lock\nATV Scan Waiting Event...\n"), std::string::npos) << scan.out;
    EXPECT_NE(scan.out.find("###after lock\n"), std::string::npos) << scan.out;
    cftest::Recorder::Record r;
    ASSERT_TRUE(takeCode(player, 62, &r));
    EXPECT_EQ(lastInt32(r.bytes), 25);
    const auto scanCalls = tvprobe_test::journalLines("scan ");
    std::vector<std::string> names;
    for (const auto& l : scanCalls)
        if (l.find("connect") == std::string::npos) names.push_back(l);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "scan 8 setAutoTuningStart 500000, 45200, 876250, 0");
    EXPECT_EQ(names[1].rfind("scan 5 setAutoTuningEnd", 0), 0u);
}

TEST_F(PlayerListener, PlayerDeathEndsAWaitingScanAsFailed) {
    cftest::Child sim({"middleware-sim", "--skip", "player"});
    ASSERT_NE(cftest::waitForService("halvo.channelManager"), nullptr);
    ASSERT_TRUE(player.waitRegistered());
    ASSERT_EQ(xSrvMGR->initService(), 0);
    ScanThread scan;
    // Takes the player service away while the scan is under way; no end event is sent, so only the
    // notice of its death can finish the wait.
    player.kill();
    scan.join();
    EXPECT_EQ(scan.result.load(), 0) << scan.out;
    EXPECT_NE(scan.out.find("Scan Fail: player service died\n"), std::string::npos) << scan.out;
    // No end event can come any more: the next scan does not wait at all.
    EXPECT_FALSE(xSrvMGR->canAwaitScanEnd());
}

TEST_F(PlayerListener, DtvSourceAndSignalAsThePlayerAnswers) {
    cftest::Child sim({"middleware-sim", "--skip", "player"});
    ASSERT_NE(cftest::waitForService("halvo.channelManager"), nullptr);
    ASSERT_TRUE(player.waitRegistered());
    ASSERT_EQ(xSrvMGR->initService(), 0);
    TestSuite_Direct_Cmd_ZARN suite;
    auto run = [&](const AT_CMD& cmd, std::string* out) {
        bool ok = false;
        *out = testing_support::captureStdout([&] { ok = suite.ProcessATCommand(cmd); });
        return ok;
    };
    std::string out;
    // The source switches, but the programme does not play.
    player.script(49, 0);
    EXPECT_FALSE(run(direct(1, 28), &out));
    player.script(49, 1);
    EXPECT_TRUE(run(direct(1, 28), &out));

    // The sim's database: DTV 1-5 (5 scrambled), then ATV 1-3; every DTV one is tried.
    player.script(12, 0);  // isSignalStable
    EXPECT_FALSE(run(direct(28), &out));
    EXPECT_NE(out.find("Incorrect service number: 5(5)*****\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Total Service number"), std::string::npos) << out;
    // With the same unstable signal command 92 passes and reports no programme as incorrect,
    // unlike command 28 just before.
    EXPECT_TRUE(run(direct(92), &out));
    EXPECT_EQ(out.find("Incorrect"), std::string::npos) << out;
    player.script(12, 1);
    EXPECT_TRUE(run(direct(28), &out));
    EXPECT_NE(out.find("HaveSignal() OK\n\nTotal Service number: 5\nIncorrect Service number: 0\n"), std::string::npos)
        << out;
    // An ATV check passes whatever the signal.
    player.script(12, 0);
    EXPECT_TRUE(run(direct(29), &out));
    // All three programmes are counted as incorrect and the command still passes.
    EXPECT_NE(out.find("Total Service number: 3\nIncorrect Service number: 3\n"), std::string::npos) << out;
    // A non-TV source is the player's answer alone.
    EXPECT_TRUE(run(direct(1, 23), &out));
    // Command 2 checks the source selected last, which is now 23, so its result follows the
    // scripted signal answer: 0 fails, 1 passes.
    EXPECT_FALSE(run(direct(2), &out));
    player.script(12, 1);
    EXPECT_TRUE(run(direct(2), &out));
    EXPECT_EQ(out, "");
}
