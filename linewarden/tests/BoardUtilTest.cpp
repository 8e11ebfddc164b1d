// The board utilities: folder listings, result files, USB ports, keypad, Wi-Fi, Ethernet; and
// the key queue of the status UI.
#include <common/BoardPath.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <testing/BoardRoot.h>
#include <testing/Capture.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "linewarden/RecoveryUI.h"
#include "linewarden/facapi_common.h"

namespace fs = std::filesystem;

namespace {

class BoardUtil : public testing::Test {
protected:
    void SetUp() override {
        std::string path = testing_support::binDir() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
        setenv("PATH", path.c_str(), 1);
    }
    void file(const std::string& boardPath, const std::string& text = "") {
        fs::create_directories(fs::path(root / boardPath).parent_path());
        std::ofstream(root / boardPath, std::ios::binary) << text;
    }
    std::vector<std::string> sysControlJournal() {
        std::ifstream in(root / "/tmp/sys_control.journal");
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    testing_support::ScopedBoardRoot root;
    FacApi_CommonFun com;
};

TEST_F(BoardUtil, WordTimesCountsOverlaps) {
    struct Case {
        const char *text, *word;
        int n;
    } cases[] = {{"aaaa", "aa", 3}, {"SSID:a SSID:b SSID:c", "SSID:", 3}, {"", "SSID:", 0}, {"abc", "", 0},
                 {"ab", "abc", 0}};
    for (const auto& c : cases) EXPECT_EQ(WordTimes(c.text, c.word), c.n) << c.text << "/" << c.word;
}

TEST_F(BoardUtil, FirstItemSkipsSelfAndParentByNameAndRefusesLongNames) {
    EXPECT_STREQ(FileGetFirstItem("/mnt/usb"), "");  // no folder
    fs::create_directories(root / "/mnt/usb");
    EXPECT_STREQ(FileGetFirstItem("/mnt/usb"), "");
    EXPECT_EQ(FileCountsByPath("/mnt/usb"), 0);
    const std::string longName(200, 'x');
    fs::create_directories(root / ("/mnt/usb/" + longName));
    EXPECT_STREQ(FileGetFirstItem("/mnt/usb"), "");
    fs::create_directories(root / "/mnt/usb/sda1");
    EXPECT_STREQ(FileGetFirstItem("/mnt/usb"), "sda1");
    EXPECT_EQ(FileCountsByPath("/mnt/usb"), 2);
}

TEST_F(BoardUtil, UsbCountAndPorts) {
    const std::string drv = "/sys/bus/usb/drivers/usb-storage";
    struct Case {
        const char* what;
        int ownEntries, links;
        bool sd;
        int count;
    } cases[] = {{"no folder", -1, 0, false, 0}, {"no folder, SD", -1, 0, true, 1},
                 {"two disks and SD", 6, 2, true, 3}, {"fewer own entries", 3, 0, false, 0}};
    for (const auto& c : cases) {
        fs::remove_all(root / "/sys");
        fs::remove_all(root / "/dev");
        if (c.ownEntries >= 0) fs::create_directories(root / drv);
        for (int i = 0; i < c.ownEntries; ++i) file(drv + "/own" + std::to_string(i));
        for (int i = 0; i < c.links; ++i) fs::create_directory_symlink("/nowhere", root / (drv + "/1-" + std::to_string(i)));
        if (c.sd) file("/dev/block/mmcblk1");
        EXPECT_EQ(com.GetUSBCount(), c.count) << c.what;
    }
    unsigned char out[10];
    std::memset(out, 2, sizeof(out));
    EXPECT_EQ(com.GetUSBConnectStatus(out), 10);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 10), (std::vector<unsigned char>{1, 1, 1, 1, 6, 2, 2, 2, 2, 2}));
    fs::create_directories(root / "/sys/devices/platform/Halvo-ehci-1.0/usb2/2-1/2-1:1.0");
    fs::create_directories(root / "/sys/devices/platform/Halvo-ehci-3.2/usb3/3-1/3-1:1.0");
    fs::create_directories(root / "/sys/devices/platform/Halvo-xhci-1.0/usb1/1-1/1-1:1.0");
    file("/dev/block/mmcblk1");
    com.GetUSBConnectStatus(out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 10), (std::vector<unsigned char>{0, 1, 0, 0, 5, 2, 2, 2, 2, 2}));
}

TEST_F(BoardUtil, KeypadDigitIsReadOnce) {
    EXPECT_EQ(com.GetCurrentKeyPad(), 7);
    ASSERT_EQ(property_set("persist.sys.persskey", "3"), 0);
    EXPECT_EQ(com.GetCurrentKeyPad(), 3);
    char v[PROPERTY_VALUE_MAX] = {};
    property_get("persist.sys.persskey", v, "");
    EXPECT_STREQ(v, "7");
    EXPECT_EQ(com.GetCurrentKeyPad(), 7);
}

TEST_F(BoardUtil, ResultFilesAreRegularFilesOnly) {
    file("/tmp/r", std::string(8000, 'a'));
    EXPECT_EQ(ReadResultFile("/tmp/r", 6999).size(), 6999u);
    file("/secret", "secret");
    fs::create_symlink(root / "/secret", root / "/tmp/link");
    EXPECT_EQ(ReadResultFile("/tmp/link", 6999), "");
    ASSERT_EQ(mkfifo((root / "/tmp/fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadResultFile("/tmp/fifo", 6999), "");  // and does not wait for a writer
    EXPECT_EQ(ReadResultFile("/tmp/none", 6999), "");
}

TEST_F(BoardUtil, WifiScanCountsNetworks) {
    struct Case {
        const char* list;
        bool found;
    } cases[] = {{"SSID:a\nSSID:b\nSSID:c\n", true}, {"", false}};
    for (const auto& c : cases) {
        file("/config/sys_control/wifiscan", c.list);
        EXPECT_EQ(com.CheckWifi(), c.found) << c.list;
    }
}

// A list an earlier scan left is not this scan's answer (the scan writes none here: ~11.5 s).
TEST_F(BoardUtil, WifiStaleListIsNotThisScan) {
    file("/tmp/wifiscanlist", "SSID:old\n");
    file("/config/sys_control/fail", "wifiscan\n");
    EXPECT_FALSE(com.CheckWifi());
}

// In a network namespace of its own (root only): eth0 with an address answers at once; without
// one, one Ethernet restart and "0.0.0.0" after the retries.
TEST_F(BoardUtil, IpAddressOfEth0) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for a network namespace";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNET) != 0) _exit(10);
        if (system("ip link add eth0 type veth peer name peer0 && ip link set eth0 up") != 0) _exit(11);
        if (com.GetIP() != "0.0.0.0") _exit(12);
        if (system("ip addr add 192.0.2.20/24 dev eth0") != 0) _exit(13);
        if (com.GetIP() != "192.0.2.20") _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the restart thread's two commands
    EXPECT_EQ(sysControlJournal(), (std::vector<std::string>{"eth0reStart", "eth0up"}));
}

TEST(KeyQueue, ReleasesOnlyThreeQueuedInOrder) {
    struct Case {
        int type, code, value;
        bool queued;
    } cases[] = {{EV_KEY, 398, 0, true},  {EV_KEY, 398, 1, false}, {EV_KEY, 398, 2, false},
                 {EV_KEY, 1535, 0, true}, {EV_KEY, 1536, 0, false}, {EV_REL, 1, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(RecoveryUI::Queues(c.type, c.code, c.value), c.queued) << c.code;

    ScreenRecoveryUI ui;
    ui.EnqueueKey(398, "Halvo Smart TV IR Receiver");
    ui.EnqueueKey(400, "Halvo Smart TV IR Receiver");
    ui.EnqueueKey(37, "Halvo Smart TV Keypad");
    ui.EnqueueKey(798, "Halvo Smart TV IR Receiver");  // lost: three are queued
    EXPECT_EQ(ui.GetDeviceName(), "Halvo Smart TV Keypad");
    EXPECT_EQ(ui.WaitKey(), 398);
    EXPECT_EQ(ui.WaitKey(), 400);
    EXPECT_EQ(ui.WaitKey(), 37);
    // The next key comes from another thread.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ui.EnqueueKey(30, std::string(60, 'n').c_str());
    });
    EXPECT_EQ(ui.WaitKey(), 30);
    later.join();
    EXPECT_EQ(ui.GetDeviceName(), std::string(39, 'n'));  // cut, terminated
}

}  // namespace
