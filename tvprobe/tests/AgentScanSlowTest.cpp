// One whole run of the agent without the recording seam: "17 4 25" into the pipe of a board
// root, the middleware simulated, the raw recorder as the player that ends the scan.
#include <clientframework/testing/Fixture.h>
#include <common/BoardPath.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "Agent.h"

using namespace tvprobe_test;

namespace {

// Both tests build a board root whose kernel command line enables the agent, start the agent as a
// child process and wait until it has made its FIFO before writing a command. The verdict is read
// back from the result log, and in the first test also from the journal of middleware calls, which
// journalCalls reduces to one service without its connect lines. The services are up before the
// agent starts. The first test supplies the end-of-scan event itself, while the second leaves it
// to the simulated player.
std::vector<std::string> journalCalls(const std::string& service) {
    std::vector<std::string> lines;
    // The journal filter matches text anywhere in a line, so the prefix test is still needed to
    // keep out another service's line that merely contains the name.
    for (const std::string& line : journalLines(service + " "))
        if (line.rfind(service + " ", 0) == 0 && line.find("connect") == std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(TvprobeAgentSlow, AtvScanThroughThePipe) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    cftest::Recorder player("halvo.PlayerImpl");
    ASSERT_TRUE(player.waitRegistered());
    player.script(62, 1);  // setCountry
    // The simulator must leave the player out, because the recorder already holds that service
    // name and has to be the one the agent talks to.
    cftest::Child sim({"middleware-sim", "--skip", "player"});
    ASSERT_NE(cftest::waitForService("halvo.TimerManager"), nullptr);
    mkdir(board::path("/Customer").c_str(), 0755);
    mkdir(board::path("/proc").c_str(), 0755);
    writeFile(board::path("/proc/cmdline"), "console=ttyS0 tvprobe=true\n");
    const std::string pipe = board::path("/Customer/testpipe");
    const std::string log = board::path("/Customer/testlog");

    Agent agent(board::root());
    ASSERT_TRUE(waitUntil([&] { return isFifo(pipe); }, 20000)) << agent.out();
    // Opening a FIFO for writing blocks until a reader has it open, so once this returns the agent
    // is at the other end.
    const int fd = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string command = "17 4 25\n";
    ASSERT_EQ(write(fd, command.data(), command.size()), static_cast<ssize_t>(command.size()));
    ASSERT_TRUE(waitUntil([&] { return !journalCalls("scan").empty(); }, 10000)) << agent.out();
    // Still waiting for the end of the scan, then the player reports it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // A result line at this point would mean that the command returned without waiting for the
    // player's event.
    EXPECT_EQ(testing_support::readFile(log).find("RESULT"), std::string::npos);
    // The percentage alone ends this scan: 100 is the end value, while 600000 kHz is still below
    // the 876250 upper limit passed to setAutoTuningStart.
    EXPECT_EQ(player.rawEvent(3, "halvo.IPlayerImplClient", std::vector<int32_t>{100, 600000, 4, 4, 0}), android::NO_ERROR);
    EXPECT_TRUE(waitUntil([&] { return testing_support::readFile(log).find("RESULT 17 4") != std::string::npos; }, 15000));
    close(fd);

    // Comparing the whole log also catches a repeated result or a second set of start markers,
    // which a search for the result line would miss.
    EXPECT_EQ(testing_support::readFile(log), "\n*HV*\nQSTART\n%%HV%%\nRESULT 17 4 PASS\n");
    const auto scan = journalCalls("scan");
    ASSERT_EQ(scan.size(), 2u);
    EXPECT_EQ(scan[0], "scan 8 setAutoTuningStart 500000, 45200, 876250, 0");
    EXPECT_EQ(scan[1].rfind("scan 5 setAutoTuningEnd", 0), 0u);
    const auto tv = journalCalls("tv");
    ASSERT_GE(tv.size(), 2u);
    // Order matters here: the common command is the first call to the TV manager, and the switch
    // to source 1 is the last one the scan leaves behind.
    EXPECT_EQ(tv[0].rfind("tv 69 setZarnCommonCommand", 0), 0u);
    EXPECT_EQ(tv.back(), "tv 30 setInputSource 1");
    const std::string out = agent.out();
    EXPECT_NE(out.find("###before lock\nATV Scan Waiting Event...\n"), std::string::npos) << out;
    EXPECT_NE(out.find("###after lock\n"), std::string::npos) << out;
    cftest::Recorder::Record r;
    bool sawCountry = false;
    while (!sawCountry && player.take(&r, 1000)) sawCountry = r.code == 62;
    EXPECT_TRUE(sawCountry);
    agent.kill();
    EXPECT_EQ(agent.err().find("Sanitizer"), std::string::npos) << agent.err();
}

// The middleware killed and started again under a running agent: the scan through the pipe
// fails while it is gone and passes again afterwards, the agent never restarted.
TEST(TvprobeAgentSlow, ScanAfterTheMiddlewareRestarted) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    // Kept in a variable so that the restarted simulator runs with the same arguments as the
    // killed one.
    const std::vector<std::string> simArgs = {"middleware-sim", "--scan-step-ms", "1"};
    cftest::Child sim(simArgs);
    ASSERT_NE(cftest::waitForService("halvo.PlayerImpl"), nullptr);
    mkdir(board::path("/Customer").c_str(), 0755);
    mkdir(board::path("/proc").c_str(), 0755);
    writeFile(board::path("/proc/cmdline"), "tvprobe=true\n");
    const std::string pipe = board::path("/Customer/testpipe");
    const std::string log = board::path("/Customer/testlog");

    Agent agent(board::root());
    ASSERT_TRUE(waitUntil([&] { return isFifo(pipe); }, 20000)) << agent.out();
    const int fd = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string expected = "\n*HV*\nQSTART\n%%HV%%\n";
    // Sends one line and waits until the log equals everything expected so far, so calls must
    // follow the order of the commands. An ASSERT in here leaves the lambda only, not the test.
    auto command = [&](const std::string& text, const std::string& result) {
        SCOPED_TRACE(text);
        const std::string line = text + "\n";
        ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        expected += result;
        EXPECT_TRUE(waitUntil([&] { return testing_support::readFile(log) == expected; }, 30000))
            << testing_support::readFile(log) << agent.out();
    };
    command("17 4 25", "RESULT 17 4 PASS\n");
    sim.stop(SIGKILL);
    command("17 4 25", "RESULT 17 4 FAIL\n");
    // A count command needs no scan, so its failure shows that the lost connection itself is
    // reported, not just a scan that could not finish.
    command("17 44", "RESULT 17 44 FAIL\n");
    sim.start(simArgs);
    // Without this wait the next command could look for the player before the new simulator has
    // registered it, and fail for that reason.
    ASSERT_NE(cftest::waitForService("halvo.PlayerImpl"), nullptr);
    command("17 4 25", "RESULT 17 4 PASS\n");
    command("17 44", "RESULT 17 44 PASS\n");
    close(fd);
    agent.kill();
    EXPECT_EQ(agent.err().find("Sanitizer"), std::string::npos) << agent.err();
}
