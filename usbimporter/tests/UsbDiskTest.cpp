// The whole import against real ext4 disks on loop devices, in a private mount namespace.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace fs = std::filesystem;
using testing_support::readFile;

namespace {

void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

std::string capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof(buf), p) != nullptr) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Mount points of this namespace that lie under `dir`.
std::vector<std::string> mountsUnder(const std::string& dir) {
    std::vector<std::string> out;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string id, parent, devno, root, point;
        f >> id >> parent >> devno >> root >> point;
        if (point.rfind(dir, 0) == 0) out.push_back(point);
    }
    return out;
}

class UsbDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root";
        if (access("/dev/loop-control", F_OK) != 0) GTEST_SKIP() << "no loop devices";
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no private mount namespace";
    }
    void TearDown() override {
        // Undo the mounts first: removing the board root must not reach into a disk.
        std::vector<std::string> mounts = mountsUnder(root.path() + "/");
        std::reverse(mounts.begin(), mounts.end());
        for (const auto& m : mounts) umount2(m.c_str(), MNT_DETACH);
        for (const auto& loop : loops) capture("losetup -d " + loop + " 2>&1");
    }

    // A disk image made from the folder `content`, attached to a free loop device.
    std::string attachDisk(const std::string& content) {
        std::string image = content + ".img";
        if (capture("mkfs.ext4 -q -F -d " + content + " " + image + " 8M >/dev/null 2>&1; echo $?") != "0")
            return "";
        std::string loop = capture("losetup --find --show " + image + " 2>/dev/null");
        if (loop.rfind("/dev/loop", 0) != 0) return "";
        loops.push_back(loop);
        return loop;
    }

    testing_support::ScopedBoardRoot root;
    std::vector<std::string> loops;
};

}  // namespace

TEST_F(UsbDisk, ImportsFromTheDiskThatHoldsTheFolder) {
    const std::string r = root.path();
    writeFile(r + "/disks/a/music/song.txt", "not a database");
    writeFile(r + "/disks/b/ZELKCusCHTab_KX519/channels.db", "channel table");
    writeFile(r + "/disks/b/ZELKCusCHTab_KX519/atv/list.db", "atv list");
    writeFile(r + "/disks/b/other.txt", "outside the folder");
    std::string diskA = attachDisk(r + "/disks/a");
    std::string diskB = attachDisk(r + "/disks/b");
    if (diskA.empty() || diskB.empty()) GTEST_SKIP() << "cannot attach loop devices";

    // Device nodes: every name is first a plain file; the loop devices are bound onto them in
    // listing order, so the first disk tried has no folder and the second has it.
    const std::vector<std::string> nodes = {"sda", "sda1", "sdb", "sdb1"};
    const std::vector<std::string> hostile = {"sdc;touch pwned", "sdd$(touch pwned)", "sde`touch pwned`"};
    fs::create_directories(r + "/dev/block");
    for (const auto& n : nodes) writeFile(r + "/dev/block/" + n, "");
    for (const auto& n : hostile) writeFile(r + "/dev/block/" + n, "");
    std::vector<std::string> order;
    DIR* d = opendir((r + "/dev/block").c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d)) {
        if (std::find(nodes.begin(), nodes.end(), e->d_name) != nodes.end()) order.emplace_back(e->d_name);
    }
    closedir(d);
    ASSERT_EQ(order.size(), 4u);
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string& disk = i < 2 ? diskA : diskB;
        ASSERT_EQ(mount(disk.c_str(), (r + "/dev/block/" + order[i]).c_str(), nullptr, MS_BIND, nullptr), 0);
    }

    writeFile(r + "/mnt/usb/keep/notes.txt", "kept");
    fs::create_directories(r + "/mnt/usb/leftover");
    fs::create_directories(r + "/tvdatabase/Database");
    fs::create_directories(r + "/work");

    std::string cmd = "cd " + r + "/work && BOARD_ROOT=" + r + " timeout -k 5 60 " + testing_support::binDir() +
                      "/usbimporter >" + r + "/out.txt 2>" + r + "/log.txt; echo $?";
    EXPECT_EQ(capture(cmd), "0");
    std::string log = readFile(r + "/log.txt");

    EXPECT_EQ(readFile(r + "/tvdatabase/Database/channels.db"), "channel table") << log;
    EXPECT_EQ(readFile(r + "/tvdatabase/Database/atv/list.db"), "atv list");
    EXPECT_FALSE(fs::exists(r + "/tvdatabase/Database/other.txt"));
    EXPECT_FALSE(fs::exists(r + "/tvdatabase/Database/music"));

    // Both disks were mounted in turn, and nothing is left mounted or behind.
    EXPECT_NE(log.find("busybox mount " + r + "/dev/block/" + order[0]), std::string::npos) << log;
    EXPECT_NE(log.find("busybox mount " + r + "/dev/block/" + order[2]), std::string::npos) << log;
    EXPECT_NE(log.find("Import ATV OK"), std::string::npos) << log;
    EXPECT_TRUE(mountsUnder(r + "/mnt/").empty());
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(r + "/mnt/usb")) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"keep"});
    EXPECT_EQ(readFile(r + "/mnt/usb/keep/notes.txt"), "kept");

    // The hostile names never reached a shell.
    EXPECT_FALSE(fs::exists(r + "/work/pwned"));
    for (const auto& n : hostile) EXPECT_EQ(log.find(n), std::string::npos) << n;
}
