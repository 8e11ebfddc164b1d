// The board's call tools as people run them: arguments a parameter cannot hold are refused before
// anything reaches the simulated middleware, a missing service is said the same way by every
// tool, and --listen prints the events each tool's service sends.
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>
#include <testing/Capture.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/SimJournal.h>

namespace {

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs build/bin/TOOL with `args`, bounded; its exit status, standard output and error.
Ran runTool(const std::string& tool, const std::vector<std::string>& args) {
    static std::atomic<int> runs{0};
    const std::string errFile = "/tmp/calltools-err." + std::to_string(getpid()) + "." + std::to_string(runs++);
    std::string cmd = "timeout -k 1 30 " + testing_support::binDir() + "/" + tool;
    for (const auto& a : args) cmd += " " + shellQuoted(a);
    cmd += " 2>" + errFile;
    Ran r;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    r.err = testing_support::readFile(errFile);
    unlink(errFile.c_str());
    return r;
}

// A tool started with --listen: its output read once it has ended.
class Listening {
public:
    Listening(const std::string& tool, int seconds) {
        const std::string cmd = "timeout -k 5 30 " + testing_support::binDir() + "/" + tool + " --listen " +
                                std::to_string(seconds) + " 2>&1";
        mPipe = popen(cmd.c_str(), "r");
    }
    ~Listening() {
        if (mPipe != nullptr) pclose(mPipe);
    }
    // The first line: the notice that it listens.
    std::string firstLine() {
        char line[256] = {};
        if (mPipe == nullptr || std::fgets(line, sizeof line, mPipe) == nullptr) return "";
        return line;
    }
    Ran end() {
        Ran r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, mPipe)) > 0) r.out.append(buf, n);
        const int st = pclose(mPipe);
        mPipe = nullptr;
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }

private:
    FILE* mPipe = nullptr;
};

const char* const kTools[] = {"tvmanager-call", "scanmanager-call", "channelmanager-call", "timermanager-call",
                              "player-call"};

class CallToolsSim : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        sim.start({"middleware-sim", "--scan-step-ms", "20"});  // a scan: about a quarter of a second
        for (const char* s : {"halvo.TvManager", "halvo.ScanManagerImpl", "halvo.channelManager", "halvo.TimerManager",
                              "halvo.PlayerImpl"})
            ASSERT_NE(cftest::waitForService(s), nullptr) << s;
    }
    cftest::Board board;
    cftest::Child sim;
};

}  // namespace

// Each value its parameter cannot hold: one line naming the argument and its range, exit 2,
// and nothing in the middleware's journal (not even a connection).
TEST_F(CallToolsSim, RefusedArgumentsReachNothing) {
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {"tvmanager-call", {"setInputSource", "99999999999"},
         "setInputSource: eInputSrc (argument 1) wants an integer in -2147483648..2147483647, not \"99999999999\""},
        {"tvmanager-call", {"readFromEeprom", "0", "100000000"},
         "readFromEeprom: u16Size (argument 2) wants an integer in 0..65535, not \"100000000\""},
        {"tvmanager-call", {"readFromFlashByAddr", "0x100000000", "2"},
         "readFromFlashByAddr: u32FlashAddr (argument 1) wants an integer in 0..4294967295, not \"0x100000000\""},
        {"tvmanager-call", {"writeToEeprom", "16", "-1ff", "2"},
         "writeToEeprom: pu8Buffer (argument 2) wants bytes as hex, two digits each, at most 260080, not \"-1ff\""},
        {"tvmanager-call", {"writeToEeprom", "16", " f+f", "2"},
         "writeToEeprom: pu8Buffer (argument 2) wants bytes as hex, two digits each, at most 260080, not \" f+f\""},
        {"tvmanager-call", {"writeToEeprom", "16", "4", "01020304"},
         "writeToEeprom: pu8Buffer (argument 2) wants bytes as hex, two digits each, at most 260080, not \"4\""},
        {"tvmanager-call", {"setChannel", "7x", "true"},
         "setChannel: u16channelnum (argument 1) wants an integer in 0..65535, not \"7x\""},
        {"timermanager-call", {"setClkTime", "2026,12,21,10,20,99999", "false"},
         "setClkTime: time (argument 1), field 6 wants an integer in 0..255, not \"99999\""},
        {"player-call", {"getDTVDemodVersion", "11"},
         "getDTVDemodVersion: eDemodType (argument 1) wants an integer in 0..5, not \"11\""},
        {"scanmanager-call", {"setRegionalChannelListID", "128"},
         "setRegionalChannelListID: RegionalID (argument 1) wants an integer in -128..127, not \"128\""},
        {"channelmanager-call", {"selectProgram", "70000", "1"},
         "selectProgram: u16MajorNumber (argument 1) wants an integer in 0..65535, not \"70000\""},
    };
    const auto before = cftest::journalLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const Ran r = runTool(c.tool, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string(c.tool) + ": " + c.err + "\n");
    }
    EXPECT_EQ(cftest::journalLines(), before);
    // what the tools take does reach it
    EXPECT_EQ(runTool("tvmanager-call", {"writeToEeprom", "16", "01020304", "4"}).out, "true\n");
    EXPECT_EQ(runTool("tvmanager-call", {"readFromEeprom", "16", "4"}).out, "true 01020304\n");
    EXPECT_TRUE(cftest::missingFromJournal({"tv 56 writeToEeprom 16, <01020304>, 4"}).empty());
}

// Every facade operation is offered, the one that sends a constant too.
TEST_F(CallToolsSim, ScanToolOffersStartAutoUpdateScan) {
    const Ran help = runTool("scanmanager-call", {"help", "startAutoUpdateScan"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, "startAutoUpdateScan\n  prints: done\n");
    const Ran r = runTool("scanmanager-call", {"startAutoUpdateScan"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Send DTVSCANMANAGER_START_AUTO_UPDATE_SCAN\ndone\n");
    EXPECT_TRUE(cftest::missingFromJournal({"scan 28 startAutoUpdateScanWithType 0"}).empty());
}

// --listen prints the TV's events as player-call does, from a notice on standard error on.
TEST_F(CallToolsSim, TvToolListens) {
    Listening tool("tvmanager-call", 2);
    EXPECT_EQ(tool.firstLine(), "tvmanager-call: listening for 2 s\n");
    EXPECT_EQ(runTool("tvmanager-call", {"setZarnInterfaceCommand", "SendEvent 9 1 2 3"}).out, "true\n");
    const Ran r = tool.end();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "event 9 PostEvent_PopupDialog 1 2 3\n");
}

// The scan, channel and timer tools' --listen hear what another client's call causes: a
// programme made current, a time zone set, a DTV scan's steps to its end.
TEST_F(CallToolsSim, ScanChannelAndTimerToolsHearOtherClients) {
    Listening channel("channelmanager-call", 3), timer("timermanager-call", 3), scan("scanmanager-call", 3);
    EXPECT_EQ(channel.firstLine(), "channelmanager-call: listening for 3 s\n");
    EXPECT_EQ(timer.firstLine(), "timermanager-call: listening for 3 s\n");
    EXPECT_EQ(scan.firstLine(), "scanmanager-call: listening for 3 s\n");
    // the scan first, so that it ends well inside the listening time; it leaves ATV 2 in place
    EXPECT_EQ(runTool("scanmanager-call", {"startFullScan"}).out, "Send DTVSCANMANAGER_START_FULL_SCAN\ntrue\n");
    EXPECT_EQ(runTool("channelmanager-call", {"selectProgram", "2", "0", "0"}).status, 0);
    EXPECT_EQ(runTool("timermanager-call", {"setTimeZone", "3", "true"}).status, 0);

    const Ran heardChannel = channel.end();
    EXPECT_EQ(heardChannel.status, 0);
    EXPECT_EQ(heardChannel.out, "Receive EVENT_NOTIFY_TEMPLATE\nevent 1 PostEvent_Template 1 2 0\n");
    const Ran heardTimer = timer.end();
    EXPECT_EQ(heardTimer.status, 0);
    // after the facade's log line of the zone event (on standard error, which Listening reads too)
    const std::string zone = "event 15 PostEvent_TimeZoneChg 0 3 \"GMT+3\"\n";
    EXPECT_NE(heardTimer.out.find("PostEvent_TimeZoneChg GG !"), std::string::npos) << heardTimer.out;
    ASSERT_GE(heardTimer.out.size(), zone.size());
    EXPECT_EQ(heardTimer.out.substr(heardTimer.out.size() - zone.size()), zone);
    const Ran heardScan = scan.end();
    EXPECT_EQ(heardScan.status, 0);
    // eleven steps under way (0 % at 474 MHz ... 100 % at 858 MHz), then the end
    std::string steps;
    for (int k = 0; k <= 10; ++k)
        steps += "event 1 PostEvent_Template 1 " + std::to_string(k * 10) + " " + std::to_string(474000 + 38400 * k) + "\n";
    EXPECT_EQ(heardScan.out, steps + "event 1 PostEvent_Template 8 100 858000\n");
}

// Without the middleware every tool says so on one line and exits 1, whatever it was asked.
TEST(CallToolsWithoutService, EachSaysSoTheSameWay) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    struct Case {
        const char* tool;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"tvmanager-call", {"getCurrentInputSource"}},
        {"tvmanager-call", {"setInputSource", "28"}},
        {"scanmanager-call", {"isScanning"}},
        {"channelmanager-call", {"getProgramCount", "0"}},
        {"timermanager-call", {"getClkTime"}},
        {"player-call", {"switchDtvRoute", "1"}},
        {"tvmanager-call", {"--listen", "1"}},
        {"scanmanager-call", {"--listen", "1"}},
        {"channelmanager-call", {"--listen", "1"}},
        {"timermanager-call", {"--listen", "1"}},
        {"player-call", {"--listen", "1"}},
        {"pipmanager-call", {"sendEvent", "1"}},
    };
    // each waits out the lookup's retries: all at once
    std::vector<std::future<Ran>> runs;
    for (const Case& c : cases) runs.push_back(std::async(std::launch::async, [&c] { return runTool(c.tool, c.args); }));
    for (size_t k = 0; k < runs.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string(c.tool) + " " + c.args[0]);
        const Ran r = runs[k].get();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // the facade's log of its lookup comes first
        const std::string said = std::string(c.tool) + ": no connection to the service\n";
        ASSERT_GE(r.err.size(), said.size());
        EXPECT_EQ(r.err.substr(r.err.size() - said.size()), said);
    }
}

// --help: usage on standard output, exit 0, nothing started; an unknown option: usage, exit 2.
TEST(CallToolsWithoutService, HelpAndUnknownOptions) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    std::vector<std::string> tools(std::begin(kTools), std::end(kTools));
    tools.push_back("pipmanager-call");
    for (const std::string& tool : tools) {
        SCOPED_TRACE(tool);
        const Ran help = runTool(tool, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("usage: " + tool, 0), 0u);
        EXPECT_EQ(help.err, "");
        const Ran bad = runTool(tool, {"--no-such-option"});
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err.rfind("usage: " + tool, 0), 0u);
    }
    const Ran recorderHelp = runTool("../test-bin/service-recorder", {"--help"});
    EXPECT_EQ(recorderHelp.status, 0);
    EXPECT_EQ(recorderHelp.out.rfind("usage: service-recorder", 0), 0u);
    const Ran recorderBad = runTool("../test-bin/service-recorder", {"--bogus"});
    EXPECT_EQ(recorderBad.status, 2);
    EXPECT_EQ(recorderBad.err.rfind("usage: service-recorder", 0), 0u);
}

// The scan, channel and timer tools' --listen against a raw service that sends one event.
TEST(CallToolsListen, EachPrintsItsServicesEvents) {
    struct Case {
        const char* tool;
        const char* service;
        uint32_t code;
        const char* descriptor;
        const char* printed;
    };
    const Case cases[] = {
        {"scanmanager-call", "halvo.ScanManagerImpl", 1, "halvo.IScanManagerImplClient",
         "event 1 PostEvent_Template 4 5 6\n"},
        {"channelmanager-call", "halvo.channelManager", 1, "halvo.IChannelManagerClient",
         "Receive EVENT_NOTIFY_TEMPLATE\nevent 1 PostEvent_Template 4 5 6\n"},
        {"timermanager-call", "halvo.TimerManager", 7, "halvo.ITimerManagerClient",
         "event 7 PostEvent_SignalLock 4 5 6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        cftest::Board board;
        ASSERT_TRUE(board.ready());
        cftest::Recorder recorder(c.service);
        ASSERT_TRUE(recorder.ok());
        ASSERT_TRUE(recorder.waitRegistered());
        Listening tool(c.tool, 1);
        EXPECT_EQ(tool.firstLine(), std::string(c.tool) + ": listening for 1 s\n");
        ASSERT_EQ(recorder.connects(), 1);
        EXPECT_EQ(recorder.event(c.code, c.descriptor, 4, 5, 6), 0);
        const Ran r = tool.end();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.printed);
    }
}
