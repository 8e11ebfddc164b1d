// The simulated init runs sys_ctl for each "ctl.start=sys_ctl:<arg>" request, and nothing else.
#include <cutils/properties.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace fs = std::filesystem;
using testing_support::readFile;

namespace {

// Waits (at most 10 s) until `file` holds `lines` lines.
std::string waitLines(const std::string& file, size_t lines) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text = readFile(file);
        // Only finished lines count, since a line still being written has no newline yet. After
        // the 100th try the text read last is returned anyway, so a missing line shows up in the
        // caller's comparison.
        if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return text;
}

}  // namespace

TEST(BoardInit, StartsSysCtlForFacsave) {
    testing_support::ScopedBoardRoot root;
    std::string partition = root / "/dev/block/platform/halvo_mci.0/by-name/factorydata";
    fs::create_directories(fs::path(partition).parent_path());
    std::ofstream(partition) << "data";
    // sys_ctl creates its journal file but not the folder, and it drops the entry silently when
    // the open fails.
    fs::create_directories(root / "/tmp");

    pid_t init = fork();
    if (init == 0) {
        std::string log = root / "/init.log";
        freopen(log.c_str(), "w", stdout);
        std::string program = testing_support::binDir() + "/board-init";
        execl(program.c_str(), "board-init", static_cast<char*>(nullptr));
        // Reached only when execl fails; without it the child would carry on as a second copy of
        // the test.
        _exit(127);
    }
    ASSERT_GT(init, 0);

    ASSERT_EQ(property_set("ctl.start", "sys_ctl:-rf"), 0);
    // A shell would expand ${IFS} to white space and run "touch pwned". The check for that file at
    // the end, in the working directory init was started from, shows that none did.
    ASSERT_EQ(property_set("ctl.start", "sys_ctl:x;touch${IFS}pwned"), 0);
    ASSERT_EQ(property_set("ctl.start", "other_service"), 0);
    ASSERT_EQ(property_set("ctl.start", "sys_ctl:facsave"), 0);
    // The first save has to be journalled before the partition is removed, or it could fail like
    // the second one.
    std::string journal = waitLines(root / "/tmp/sys_ctl.journal", 1);
    fs::remove(partition);
    ASSERT_EQ(property_set("ctl.start", "sys_ctl:facsave"), 0);
    journal = waitLines(root / "/tmp/sys_ctl.journal", 2);

    kill(init, SIGTERM);
    int status = 0;
    waitpid(init, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << readFile(root / "/init.log");
    // The exact match also shows that the refused requests never got as far as a journal entry:
    // sys_ctl would have written "unknown x;touch..." for the second one.
    EXPECT_EQ(journal, "facsave ok\nfacsave failed: no factory-data partition\n");
    std::string log = readFile(root / "/init.log");
    EXPECT_NE(log.find("refused sys_ctl argument '-rf'"), std::string::npos) << log;
    EXPECT_NE(log.find("no service for 'ctl.start=other_service'"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists("pwned"));
}
