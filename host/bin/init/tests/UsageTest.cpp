// The host's outside programs and tools: --help and any argument they do not know print a usage
// line and start nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace fs = std::filesystem;
using testing_support::readFile;

TEST(Usage, HelpAndUnknownArguments) {
    // `args` is pasted into a shell command, so "a b" arrives as two arguments and "" as none.
    // `status` is the expected exit code, 0 for --help and 2 for a refused call, and it also
    // decides which stream must hold the usage line.
    struct Case {
        const char* program;
        const char* args;
        int status;
    } cases[] = {
        {"board-init", "--help", 0},      {"board-init", "-x", 2},        {"board-init", "extra", 2},
        {"sys_control", "--help", 0},     {"sys_control", "--bogus", 2},  {"sys_control", "", 2},
        {"sys_ctl", "--help", 0},         {"sys_ctl", "--bogus", 2},      {"sys_ctl", "", 2},
        {"getprop", "--help", 0},         {"getprop", "-a", 2},           {"getprop", "a b c", 2},
        {"setprop", "--help", 0},         {"setprop", "-x y", 2},         {"setprop", "only.name", 2},
        {"setprop", "a b c", 2},          {"h264feed", "--help", 0},      {"h264feed", "--bogus f.h264", 2},
        {"h264feed", "-r", 2},            {"h264feed", "a.h264 b.h264", 2}, {"h264feed", "-r x f.h264", 2},
        {"servicemanager", "--help", 0},  {"servicemanager", "-x", 2},    {"servicemanager", "extra", 2},
        {"bindertool", "--help", 0},      {"bindertool", "", 2},          {"bindertool", "--bogus", 2},
        {"bindertool", "list extra", 2},  {"bindertool", "frob name", 2}, {"bindertool", "ping a b", 2},
        {"middleware-sim", "--help", 0},  {"middleware-sim", "--bogus", 2}, {"middleware-sim", "--journal", 2},
        {"middleware-sim", "--journal /j.log extra", 2}, {"middleware-sim", "--scan-step-ms x", 2},
        {"tvmanager-call", "--help", 0},
        {"tvmanager-call", "", 2},        {"tvmanager-call", "--bogus", 2}, {"tvmanager-call", "noSuchOperation 1", 2},
        {"scanmanager-call", "--help", 0},    {"scanmanager-call", "--bogus", 2},
        {"channelmanager-call", "--help", 0}, {"channelmanager-call", "--bogus", 2},
        {"timermanager-call", "--help", 0},   {"timermanager-call", "--bogus", 2},
        {"bootenv", "--help", 0},         {"bootenv", "-x", 2},           {"bootenv", "", 2},
        {"bootenv", "a b", 2},            {"showpicture", "--help", 0},   {"showpicture", "--bogus", 2},
        {"showpicture", "", 2},           {"showpicture", "--at 1 x f.png", 2}, {"showpicture", "a.png b.png", 2},
        {"sendevent", "--help", 0},       {"sendevent", "--bogus", 2},    {"sendevent", "/dev/input/event0 1 x 0", 2},
        {"board-init", "--log-size", 2},  {"board-init", "--log-size 0", 2}, {"board-init", "--log-size 12x", 2},
    };
    for (const auto& c : cases) {
        // A fresh root per case, so that what one program leaves behind is not blamed on the next.
        testing_support::ScopedBoardRoot root;
        std::string out = root / "/out.txt", err = root / "/err.txt";
        // Running inside the root puts files created under a relative name where the scan below
        // finds them. A program that starts serving instead of refusing is sent SIGTERM after 10 s
        // and SIGKILL 2 s later; timeout then reports 124 or 137, which match neither expected
        // status.
        std::string cmd = "cd " + root.path() + " && timeout -k 2 10 " + testing_support::binDir() + "/" + c.program +
                          " " + c.args + " >" + out + " 2>" + err;
        int status = system(cmd.c_str());
        std::string what = std::string(c.program) + " " + c.args;
        ASSERT_TRUE(WIFEXITED(status)) << what;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << what;
        // --help answers on standard output, a wrong call on standard error.
        std::string text = readFile(c.status == 0 ? out : err);
        // rfind with position 0 can match only at the start, so the usage line has to come first.
        // A new case must respect that: sys_control answers an unknown plain word with an error
        // message before the usage and journals the call, whereas "--bogus" is turned away before
        // both.
        EXPECT_EQ(text.rfind(std::string("usage: ") + c.program, 0), 0u) << what << ": " << text;
        // Nothing was started or written: no property, journal or file of the board.
        std::vector<std::string> made;
        // Folders are listed as well as files, so even an empty /tmp made by a program fails the
        // case. Only the last part of the path is compared with the two output names.
        for (const auto& e : fs::recursive_directory_iterator(root.path())) {
            std::string name = e.path().filename();
            if (name != "out.txt" && name != "err.txt") made.push_back(e.path());
        }
        // The message names just the first entry found, and the inner test keeps made[0] from
        // being read when the list is empty.
        EXPECT_TRUE(made.empty()) << what << ": " << (made.empty() ? "" : made[0]);
    }
}
