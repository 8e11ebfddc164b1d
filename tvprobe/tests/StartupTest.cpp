// The kernel command-line flag and the agent's start-up, as the board runs the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Agent.h"

using testing_support::ScopedBoardRoot;
using namespace tvprobe_test;

namespace {

// Starts the real program on a fresh board root and judges it from outside, by its exit status,
// its printed text and whether the pipe exists. The flag test walks a table of command lines,
// expecting an enabled agent to keep serving and a disabled one to exit with 0. The other tests
// enable the flag and check the help option and a board without the pipe's folder.
struct FlagCase {
    const char* name;
    const char* cmdline;  // null: no /proc/cmdline
    bool enabled;
};

}  // namespace

TEST(TvprobeStartup, FlagOnTheFirstLine) {
    // The flag starts at offset 1023, just beyond the part that is searched. The string is a named
    // variable because the table keeps only a pointer into it.
    const std::string past1023 = std::string(1023, 'x') + "tvprobe=true\n";
    const FlagCase cases[] = {
        {"plain", "console=ttyS0 tvprobe=true\n", true},
        {"inside a word", "xtvprobe=truey\n", true},
        {"other value", "tvprobe=false\n", false},
        {"blanks around =", "tvprobe = true\n", false},
        {"after 1023 characters", past1023.c_str(), false},
        {"on line 2", "quiet\ntvprobe=true\n", false},
        {"no file", nullptr, false},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, so a pipe made by an enabled agent cannot be mistaken for one
        // made in a later case.
        ScopedBoardRoot root;
        mkdir((root / "/Customer").c_str(), 0755);
        mkdir((root / "/proc").c_str(), 0755);
        if (c.cmdline != nullptr) writeFile(root / "/proc/cmdline", c.cmdline);
        Agent agent(root);
        if (c.enabled) {
            EXPECT_TRUE(waitUntil([&] { return isFifo(root / "/Customer/testpipe"); }));
            // A wait of 0 ms gives -1 as long as the process is running.
            EXPECT_EQ(agent.waitExit(0), -1);  // serving
            agent.kill();
        } else {
            EXPECT_EQ(agent.waitExit(5000), 0);
            EXPECT_NE(access((root / "/Customer/testpipe").c_str(), F_OK), 0);
            // An unreadable command line is announced, while a missing flag ends the agent without
            // a word.
            EXPECT_EQ(agent.out(), c.cmdline == nullptr ? "\nAUTO_TEST is Enable, but read cmdline FAIL!!\n\n" : "");
        }
        EXPECT_EQ(agent.err().find("Sanitizer"), std::string::npos) << agent.err();
    }
}

TEST(TvprobeStartup, HelpIsOneLine) {
    ScopedBoardRoot root;
    mkdir((root / "/proc").c_str(), 0755);
    writeFile(root / "/proc/cmdline", "tvprobe=true\n");
    Agent agent(root, {"--help"});
    EXPECT_EQ(agent.waitExit(5000), 0);
    const std::string out = agent.out();
    EXPECT_EQ(out.find("usage: "), 0u) << out;
    // The first newline is also the last character, so the text is a single terminated line.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_NE(access((root / "/Customer/testpipe").c_str(), F_OK), 0);
}

TEST(TvprobeStartup, NoPipeFolderEndsTheAgent) {
    ScopedBoardRoot root;
    mkdir((root / "/proc").c_str(), 0755);
    writeFile(root / "/proc/cmdline", "tvprobe=true\n");
    Agent agent(root);
    // Creating, chmodding and opening the pipe fail in turn for want of /Customer, yet the agent
    // leaves its loop and exits with 0.
    EXPECT_EQ(agent.waitExit(20000), 0);
    const std::string out = agent.out();
    EXPECT_NE(out.find("failed to make tvprobe fifo \n"), std::string::npos) << out;
    EXPECT_NE(out.find("failed to chmode! \n"), std::string::npos) << out;
    EXPECT_NE(out.find("Uart Auto Test Start\n######auto test loop start##########\n"
                       "pipe file open failed! \nAUTO TEST READ FAIL.........Break\n"),
              std::string::npos)
        << out;
}
