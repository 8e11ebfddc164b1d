// The daemon as a process against the simulated middleware in its own process, which is killed
// and started again under it: the commands say the middleware is gone while it is, and reach the
// new one afterwards without the daemon being restarted.
#include <clientframework/testing/Fixture.h>
#include <common/BoardPath.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PcPeer.h"

using pc::Bytes;

namespace {

std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class MiddlewareRestart : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        std::filesystem::create_directories(board::path("/dev"));
        ASSERT_EQ(property_set("ro.boot.AT_K", "1"), 0);
        ASSERT_EQ(property_set("zelk.halvo.atStarted", "1"), 0);
        startSim();
        openPty();
        spawn();
        // Up once the factory API has connected.
        for (int i = 0; i < 1000 && !logHas("<ZELK> InitAction End"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(logHas("<ZELK> InitAction End"));
    }
    void TearDown() override {
        if (pid > 0) {
            // Still the same process, and it stops on a signal as the board stops it.
            EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the daemon died";
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (const auto& l : fileLines(logPath()))
            EXPECT_TRUE(l.find("runtime error") == std::string::npos && l.find("Sanitizer") == std::string::npos) << l;
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }

    void startSim() {
        sim.start({"middleware-sim"});
        for (const char* name : {"halvo.TvManager", "halvo.AudioManager", "halvo.channelManager", "halvo.CiManager"})
            ASSERT_NE(cftest::waitForService(name), nullptr) << name;
    }
    void openPty() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const std::string slavePath = ptsname(master);
        slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(slave, 0);
        std::filesystem::create_symlink(slavePath, board::path("/dev/ttyS0"));
    }
    void spawn() {
        const std::string bin = testing_support::binDir();
        const std::string path = bin + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
        const std::string program = bin + "/linewarden", log = logPath();
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            setenv("PATH", path.c_str(), 1);
            execl(program.c_str(), "linewarden", nullptr);
            _exit(127);
        }
    }
    static std::string logPath() { return board::path("/linewarden.log"); }
    bool logHas(const std::string& text) {
        for (const auto& l : fileLines(logPath()))
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    Bytes ask(const Bytes& request) {
        EXPECT_EQ(write(master, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        return pc::awaitAnswer(master, 8000, nullptr, &pending);
    }
    // Journal lines since the last call.
    std::vector<std::string> journal() {
        std::vector<std::string> all = fileLines(board::path("/data/middleware-sim/journal.log")), out;
        for (size_t i = seen; i < all.size(); ++i) out.push_back(all[i]);
        seen = all.size();
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }

    cftest::Board board;
    cftest::Child sim;
    int master = -1, slave = -1;
    pid_t pid = -1;
    Bytes pending;
    size_t seen = 0;
};

TEST_F(MiddlewareRestart, CommandsFailWhileItIsGoneAndReachItWhenItIsBack) {
    // HDMI2 (protocol 9, middleware 24), HDMI1 (8, 23).
    journal();
    EXPECT_EQ(ask(pc::frame(0x16, {9})), pc::ack(0, 0x16));
    EXPECT_EQ(ask(pc::frame(0x14)), pc::frame(0x15, {9}));
    EXPECT_EQ(ask(pc::frame(0x17, {30})), pc::ack(0, 0x17));
    auto j = journal();
    EXPECT_TRUE(has(j, "tv 30 setInputSource 24"));
    EXPECT_TRUE(has(j, "audio 3 setAudioVolume 0 30"));

    sim.stop(SIGKILL);
    // Gone: the TV side's error for what it would have done, no source it never told.
    EXPECT_EQ(ask(pc::frame(0x16, {8})), pc::ack(3, 0x16));
    EXPECT_EQ(ask(pc::frame(0x14)), pc::frame(0x15, {0}));
    EXPECT_EQ(ask(pc::frame(0x17, {40})), pc::ack(3, 0x17));
    EXPECT_EQ(ask(pc::frame(0x19, {0, 1})), pc::ack(3, 0x19));
    EXPECT_EQ(ask(pc::frame(0x29)), pc::frame(0x30, {1}));

    startSim();
    journal();
    EXPECT_EQ(ask(pc::frame(0x16, {8})), pc::ack(0, 0x16));
    EXPECT_EQ(ask(pc::frame(0x14)), pc::frame(0x15, {8}));
    EXPECT_EQ(ask(pc::frame(0x17, {40})), pc::ack(0, 0x17));
    j = journal();
    EXPECT_TRUE(has(j, "tv 30 setInputSource 23"));
    EXPECT_TRUE(has(j, "audio 3 setAudioVolume 0 40"));

    // And a second time: the connections made after the first restart are watched as well.
    sim.stop(SIGKILL);
    EXPECT_EQ(ask(pc::frame(0x16, {9})), pc::ack(3, 0x16));
    startSim();
    journal();
    EXPECT_EQ(ask(pc::frame(0x16, {9})), pc::ack(0, 0x16));
    EXPECT_TRUE(has(journal(), "tv 30 setInputSource 24"));
}

}  // namespace
