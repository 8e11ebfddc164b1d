// The daemon as a process, its UART a real pseudo-terminal, the test the production-line PC.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "PartitionFile.h"
#include "PcPeer.h"
#include "testing/BoardRoot.h"
#include "testing/Capture.h"

using pc::Bytes;
using pc::endFrame;

namespace {

constexpr const char* kPartition = "/dev/block/platform/halvo_mci.0/by-name/factorydata";

}  // namespace

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        partition_file::create(root / kPartition, 11264);
        std::filesystem::create_directories(root / "/dev");
        logPath = root / "/linewarden.log";
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }

    void openPty() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slavePath = ptsname(master);
        // Held open so that the PC side never sees the line hang up.
        slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(slave, 0);
        std::filesystem::create_symlink(slavePath, root / "/dev/ttyS0");
    }

    void spawn() {
        std::string bin = testing_support::binDir();
        std::string path = bin + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 1);
            dup2(log, 2);
            setenv("PATH", path.c_str(), 1);
            execl((bin + "/linewarden").c_str(), "linewarden", nullptr);
            _exit(127);
        }
    }

    // Boots the daemon in factory mode and waits until it has put the port into raw mode.
    void boot() {
        ASSERT_EQ(property_set("ro.boot.AT_K", "1"), 0);
        ASSERT_EQ(property_set("zelk.halvo.atStarted", "1"), 0);
        openPty();
        spawn();
        for (int i = 0; i < 500; ++i) {
            struct termios t;
            if (tcgetattr(slave, &t) == 0 && !(t.c_lflag & ICANON)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "the daemon never set up the port";
    }

    Bytes ask(const Bytes& request, int maxMs = 5000, int* beats = nullptr) {
        EXPECT_EQ(write(master, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        return pc::awaitAnswer(master, maxMs, beats, &pending);
    }

    Bytes partition(unsigned offset, size_t len) { return partition_file::read(root / kPartition, offset, len); }

    void upload(uint8_t chunkCmd, const Bytes& data) {
        std::vector<Bytes> frames = pc::chunks(chunkCmd, data);
        for (uint32_t i = 0; i < frames.size(); ++i) ASSERT_EQ(ask(frames[i]), pc::ack(0, chunkCmd, i + 1)) << i;
    }

    // SIGTERM, as the board stops: exit 0, the workers ended first, no sanitizer report.
    void stopAndExpectCleanExit();

    testing_support::ScopedBoardRoot root;
    std::string logPath, slavePath;
    int master = -1, slave = -1;
    pid_t pid = -1;
    Bytes pending;
};

TEST_F(EndToEnd, ToolVersionAndRawPort) {
    boot();
    EXPECT_EQ(ask({0xFF, 0x33, 0x06, 0x03, 0x27, 0xD0}), (Bytes{0xFF, 0x33, 0x09, 0x03, 0x28, 0x02, 0x01, 0x06, 0xC3}));
    FILE* p = popen(("stty -F " + slavePath + " -a").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof(buf), p) != nullptr) out += buf;
    pclose(p);
    EXPECT_NE(out.find("speed 115200 baud"), std::string::npos) << out;
    EXPECT_NE(out.find("min = 0;"), std::string::npos) << out;
    EXPECT_NE(out.find("time = 0;"), std::string::npos) << out;
    std::istringstream words(out);
    std::set<std::string> flags(std::istream_iterator<std::string>(words), {});
    for (const char* flag : {"cs8", "-parenb", "-cstopb", "-crtscts", "cread", "clocal", "-icanon", "-echo", "-echoe",
                             "-isig", "-opost", "-onlcr", "-icrnl", "-inlcr", "-igncr", "-ixon", "-ixoff", "-ixany"})
        EXPECT_EQ(flags.count(flag), 1u) << flag << " in\n" << out;
}

TEST_F(EndToEnd, MacAddressAndBarcode) {
    boot();
    EXPECT_EQ(ask(pc::frame(0x0B, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})), pc::ack(0, 0x0B));
    EXPECT_EQ(partition(512, 14),
              (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01}));
    EXPECT_EQ(ask(pc::frame(0x0C)), pc::frame(0x0D, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_NE(testing_support::readFile(root / "/tmp/sys_control.journal").find("ReloadMAC 001122334455\n"), std::string::npos);

    EXPECT_EQ(ask(pc::frame(0x1F, {'L', 'W', '-', '0', '0', '7'})), pc::ack(0, 0x1F));
    EXPECT_EQ(ask(pc::frame(0x20)), pc::frame(0x21, {'L', 'W', '-', '0', '0', '7'}));
    EXPECT_EQ(partition(2048, 7), (Bytes{6, 'L', 'W', '-', '0', '0', '7'}));
}

TEST_F(EndToEnd, KeyUploadsWithoutKeyBytesInTheLog) {
    boot();
    std::mt19937 rng(11);
    Bytes hdcp(512), ci(700), hdcp2(1044);
    for (Bytes* k : {&hdcp, &ci, &hdcp2})
        for (auto& b : *k) b = static_cast<uint8_t>(rng() | 1);

    EXPECT_EQ(ask(pc::frame(0x00, pc::be32(1234))), pc::frame(0x02, {0, 0x00, 0xF1}));
    upload(0x03, hdcp);
    EXPECT_EQ(ask(endFrame(0x04, static_cast<uint16_t>(pc::crc16(hdcp) + 1))), pc::frame(0x05, {1}));
    int beats = 0;
    EXPECT_EQ(ask(endFrame(0x04, pc::crc16(hdcp)), 5000, &beats), pc::frame(0x05, {0}));
    EXPECT_GE(beats, 2);
    EXPECT_EQ(partition(1024, 512), hdcp);
    EXPECT_EQ(ask(pc::frame(0x0E)), pc::frame(0x0F, pc::be32(1234)));

    EXPECT_EQ(ask(pc::frame(0x06, pc::be32(99))), pc::frame(0x07, {0, 0x00, 0xF1}));
    upload(0x08, ci);
    EXPECT_EQ(ask(endFrame(0x09, pc::crc16(ci) ^ 0x8000)), pc::frame(0x0A, {1}));
    EXPECT_EQ(ask(endFrame(0x09, pc::crc16(ci))), pc::frame(0x0A, {0}));
    EXPECT_EQ(partition(5120, ci.size()), ci);
    EXPECT_EQ(ask(pc::frame(0x1B)), pc::frame(0x1C, pc::be32(99)));

    EXPECT_EQ(ask(pc::fileStart(2020, 1044, 4)), pc::frame(0x41, {0, 0x00, 0xF1}));
    upload(0x42, hdcp2);
    EXPECT_EQ(ask(endFrame(0x43, pc::crc16(hdcp2) ^ 1)), pc::frame(0x44, {1}));
    EXPECT_EQ(ask(endFrame(0x43, pc::crc16(hdcp2))), pc::frame(0x44, {0}));
    EXPECT_EQ(partition(3072, 1044), hdcp2);
    EXPECT_EQ(ask(pc::frame(0x45, {3})), pc::frame(0x46, pc::cat(pc::be32(2020), {3})));

    // No four consecutive key bytes appear in the daemon's log, in any hex spelling.
    std::string log = testing_support::readFile(logPath);
    ASSERT_NE(log.find("chunk"), std::string::npos);
    for (const Bytes* k : {&hdcp, &ci, &hdcp2}) {
        for (size_t i = 0; i + 4 <= k->size(); i += 4) {
            char lower[16], upper[16], packed[16];
            snprintf(lower, sizeof(lower), "%02x %02x %02x %02x", (*k)[i], (*k)[i + 1], (*k)[i + 2], (*k)[i + 3]);
            snprintf(upper, sizeof(upper), "%02X %02X %02X %02X", (*k)[i], (*k)[i + 1], (*k)[i + 2], (*k)[i + 3]);
            snprintf(packed, sizeof(packed), "%02x%02x%02x%02x", (*k)[i], (*k)[i + 1], (*k)[i + 2], (*k)[i + 3]);
            ASSERT_EQ(log.find(lower), std::string::npos) << lower;
            ASSERT_EQ(log.find(upper), std::string::npos) << upper;
            ASSERT_EQ(log.find(packed), std::string::npos) << packed;
        }
    }
}

TEST_F(EndToEnd, NotInFactoryModeExitsWithoutOpeningThePort) {
    std::ofstream(root / "/dev/ttyS0") << "";
    int in = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(in, 0);
    ASSERT_GE(inotify_add_watch(in, (root / "/dev/ttyS0").c_str(), IN_OPEN), 0);
    spawn();
    int status = -1;
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(WIFEXITED(status)) << "still running or killed";
    pid = -1;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    char ev[4096];
    EXPECT_LT(read(in, ev, sizeof(ev)), 0) << "the port was opened";
    close(in);
    EXPECT_NE(testing_support::readFile(logPath).find("mainThread End!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root / "/tmp/sys_control.journal"));
}

// Options: usage and nothing else, in factory mode too.
TEST_F(EndToEnd, HelpAndUnknownOptionsStartNothing) {
    ASSERT_EQ(property_set("ro.boot.AT_K", "1"), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        bool onStdout;
    } cases[] = {{{"--help"}, 0, true}, {{"-h"}, 0, true}, {{"--bogus"}, 2, false}, {{"ttyS1"}, 2, false},
                 {{"--help", "x"}, 2, true}};
    const std::string program = testing_support::binDir() + "/linewarden";
    for (const auto& c : cases) {
        std::string cmd = program;
        for (const auto& a : c.args) cmd += " " + a;
        const std::string out = root / "/out.txt", err = root / "/err.txt";
        int rc = system((cmd + " >" + out + " 2>" + err).c_str());
        ASSERT_TRUE(WIFEXITED(rc)) << cmd;
        EXPECT_EQ(WEXITSTATUS(rc), c.status) << cmd;
        const std::string usageText = testing_support::readFile(c.onStdout ? out : err);
        EXPECT_EQ(usageText.rfind("usage: linewarden", 0), 0u) << cmd << ": " << usageText;
        EXPECT_EQ(testing_support::readFile(err).find("factory init start"), std::string::npos) << cmd;
        EXPECT_FALSE(std::filesystem::exists(root / "/tmp/sys_control.journal")) << cmd;
    }
}

// The board's stop in the middle of a long command: the command's threads end before exit()
// takes the statics they use, and the process exits 0 (under a sanitizer: without a report).
TEST_F(EndToEnd, StopDuringALongCommandEndsItsThreadsFirst) {
    boot();
    const Bytes wifi = pc::frame(0x33);
    ASSERT_EQ(write(master, wifi.data(), wifi.size()), static_cast<ssize_t>(wifi.size()));
    // Two heartbeats: the command runs, its heartbeat thread too.
    Bytes got;
    for (int i = 0; i < 500 && pc::split(got).size() < 2; ++i) {
        Bytes more = pc::drain(master, 10, 10);
        got.insert(got.end(), more.begin(), more.end());
    }
    ASSERT_GE(pc::split(got).size(), 2u);
    stopAndExpectCleanExit();
}

// The board's stop with the key devices open (as on the board): the key and UI threads, which
// are no workers, still run while exit() destroys the statics (under a sanitizer: no report).
TEST_F(EndToEnd, StopWithKeyDevicesOpenExitsCleanly) {
    for (const char* dev : {"event0", "event2"}) {
        std::filesystem::create_directories(root / ("/sys/class/input/" + std::string(dev) + "/device/capabilities"));
        std::ofstream(root / ("/sys/class/input/" + std::string(dev) + "/device/capabilities/ev")) << "3\n";
        std::filesystem::create_directories(root / "/dev/input");
        ASSERT_EQ(mkfifo((root / ("/dev/input/" + std::string(dev))).c_str(), 0600), 0);
    }
    boot();
    const std::string fifo = root / "/dev/input/event2";
    auto opened = [&] {
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
            if (std::filesystem::read_symlink(fd.path(), ec) == fifo) return true;
        return false;
    };
    for (int i = 0; i < 500 && !opened(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(opened());
    stopAndExpectCleanExit();
}

void EndToEnd::stopAndExpectCleanExit() {
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = -1;
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(WIFEXITED(status)) << "not exited: " << status;
    pid = -1;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = testing_support::readFile(logPath);
    EXPECT_NE(log.find("stopping"), std::string::npos);
    EXPECT_EQ(log.find("workers still running"), std::string::npos);
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log.substr(log.find("Sanitizer") == std::string::npos ? 0 : log.find("Sanitizer"), 2000);
    EXPECT_EQ(log.find("runtime error"), std::string::npos);
}
