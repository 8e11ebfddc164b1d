// The test pipe as the test host sees it: units as read, the FIFO's mode, a planted link, the
// start markers at the head of the result log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Agent.h"

using testing_support::ScopedBoardRoot;
using testing_support::readFile;
using namespace tvprobe_test;

namespace {

// Runs the agent as a child process on a temporary board root and talks to it through the FIFO,
// checking the result log, the agent's printed output and the pipe's file mode. A test may plant
// something at the pipe's path first, then calls start(), which returns once the agent is ready,
// and after that opens the writer's end and sends commands. TearDown stops an agent that is still
// held and searches its error output for sanitizer reports.
class TvprobePipe : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir((root / "/Customer").c_str(), 0755);
        mkdir((root / "/proc").c_str(), 0755);
        writeFile(root / "/proc/cmdline", "tvprobe=true\n");
    }
    void start() {
        agent.reset(new Agent(root));
        // The start markers are exactly 20 bytes (6 + 7 + 7 for the three parts), so this size
        // means they are completely written. The FIFO alone proves nothing when a test has planted
        // one beforehand.
        ASSERT_TRUE(waitUntil([&] { return isFifo(pipe()) && log().size() >= 20; }));
    }
    // Opens the writer's end (the agent's open returns then).
    int openWriter() { return open(pipe().c_str(), O_WRONLY | O_CLOEXEC); }
    void send(int fd, const std::string& bytes) {
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    bool logHas(const std::string& text) {
        return waitUntil([&] { return log().find(text) != std::string::npos; });
    }
    std::string pipe() { return root / "/Customer/testpipe"; }
    std::string log() { return readFile(root / "/Customer/testlog"); }
    void TearDown() override {
        if (agent) {
            agent->kill();
            EXPECT_EQ(agent->err().find("Sanitizer"), std::string::npos) << agent->err();
        }
    }

    // Declared before the agent, so it is destroyed after it and the board folder outlives the
    // process working in it.
    ScopedBoardRoot root;
    std::unique_ptr<Agent> agent;
};

}  // namespace

TEST_F(TvprobePipe, MarkersModeAndUnits) {
    start();
    EXPECT_EQ(log().substr(0, 20), std::string("\n*HV*\nQSTART\n%%HV%%\n"));
    struct stat st;
    ASSERT_EQ(stat(pipe().c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permission bits to compare.
    EXPECT_EQ(st.st_mode & 07777, 0660u);

    const int fd = openWriter();
    ASSERT_GE(fd, 0);
    // 200 bytes in one write: read as 128 and 72, joined again by the framework's parser.
    const std::string longCommand = "17 11" + std::string(194, ' ') + "\n";
    send(fd, longCommand);
    ASSERT_TRUE(logHas("RESULT 17 11 FAIL\n"));
    // Two commands in one unit: both run.
    send(fd, "17 12 5\n18 3\n");
    ASSERT_TRUE(logHas("RESULT 18 3 NOSUITE\n"));
    EXPECT_NE(log().find("RESULT 17 12 FAIL\nRESULT 18 3 NOSUITE\n"), std::string::npos) << log();

    // The host closes its end and comes back: the same descriptor serves it.
    close(fd);
    // Leaves the agent a while with no writer on the FIFO, so that the reopening below is a real
    // return of the host and not an overlap with the old descriptor.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int again = openWriter();
    ASSERT_GE(again, 0);
    send(again, "17 99\n");
    EXPECT_TRUE(logHas("RESULT 17 99 FAIL\n"));
    close(again);

    const std::string out = agent->out();
    // The second piece still ends with the command's own newline and the agent prints one more,
    // hence the empty line after a completed unit in the checks below.
    EXPECT_NE(out.find("get command " + longCommand.substr(0, 128) + "\nget command " + longCommand.substr(128) + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("get command 17 12 5\n18 3\n\n"), std::string::npos) << out;
    EXPECT_NE(out.find("get command 17 99\n\n"), std::string::npos) << out;
    EXPECT_EQ(log(), std::string("\n*HV*\nQSTART\n%%HV%%\nRESULT 17 11 FAIL\nRESULT 17 12 FAIL\n"
                                 "RESULT 18 3 NOSUITE\nRESULT 17 99 FAIL\n"));
}

TEST_F(TvprobePipe, PlantedLinkIsReplacedAndItsTargetUntouched) {
    const std::string target = root / "/Customer/precious";
    writeFile(target, "keep\n");
    // A mode different from the pipe's 0660 makes it visible if the agent's chmod followed the
    // link to this file.
    chmod(target.c_str(), 0600);
    ASSERT_EQ(symlink(target.c_str(), pipe().c_str()), 0);
    start();
    EXPECT_TRUE(isFifo(pipe()));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(target), "keep\n");
}

TEST_F(TvprobePipe, StaleFifoAndFileAreRecreated) {
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "old FIFO" : "regular file");
        if (fifo) mkfifo(pipe().c_str(), 0666);
        else writeFile(pipe(), "17 1 23\n");
        // The old log must go before the second round: its 20 or more bytes would satisfy start()
        // before the new agent had written anything.
        unlink((root / "/Customer/testlog").c_str());
        start();
        struct stat st;
        ASSERT_EQ(lstat(pipe().c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        agent->kill();
        // Leaves the pointer null, so TearDown does not look at an agent that has already been
        // stopped.
        agent.reset();
        // The next round writes a regular file at this path. With the FIFO still there, opening it
        // for writing would block for want of a reader.
        unlink(pipe().c_str());
    }
}
