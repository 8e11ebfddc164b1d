// The whole import against real ext4 disks on loop devices, in a private mount namespace.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    EXPECT_NE(log.find("busybox mount -o ro,nosuid,nodev,noexec " + r + "/dev/block/" + order[0]), std::string::npos) << log;
    EXPECT_NE(log.find("busybox mount -o ro,nosuid,nodev,noexec " + r + "/dev/block/" + order[2]), std::string::npos) << log;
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

// Two disks imported one after the other: the first carries a link out of the board and special
// files, the second a regular file of the link's name. Nothing but files and folders arrives,
// nothing outside the database folder changes, and the log names each entry left out.
TEST_F(UsbDisk, OnlyFilesAndFoldersArriveAndNothingIsWrittenThroughALink) {
    const std::string r = root.path();
    char victimDir[] = "/tmp/usbimport-victim.XXXXXX";
    ASSERT_NE(mkdtemp(victimDir), nullptr);
    const std::string victim = std::string(victimDir) + "/victim";
    const std::string planted = std::string(victimDir) + "/planted";
    writeFile(victim, "victim text");
    writeFile(planted, "planted text");

    const std::string first = r + "/disks/first/ZELKCusCHTab_KX519";
    writeFile(first + "/chan.db", "first table");
    writeFile(first + "/nested/deeper/list.db", "nested list");
    fs::create_symlink(victim, first + "/x");
    fs::create_directory_symlink(victimDir, first + "/linkdir");
    ASSERT_EQ(mknod((first + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mkfifo((first + "/nested/fifo").c_str(), 0644), 0);
    const std::string second = r + "/disks/second/ZELKCusCHTab_KX519";
    writeFile(second + "/x", "second x");
    writeFile(second + "/y", "second y");
    writeFile(second + "/nested/deeper/list.db", "second list");

    std::string diskFirst = attachDisk(r + "/disks/first");
    std::string diskSecond = attachDisk(r + "/disks/second");
    if (diskFirst.empty() || diskSecond.empty()) GTEST_SKIP() << "cannot attach loop devices";
    // Entries already in the database folder that lead out of it: a file and a folder.
    const std::string db = r + "/tvdatabase/Database";
    fs::create_directories(db);
    fs::create_symlink(planted, db + "/y");
    fs::create_directory_symlink(victimDir, db + "/nested");

    auto importDisk = [&](const std::string& disk) {
        // One disk, shown as sda and sda1, both bound to the same loop device.
        for (const char* n : {"sda", "sda1"}) {
            std::string node = r + "/dev/block/" + n;
            umount2(node.c_str(), MNT_DETACH);
            writeFile(node, "");
            EXPECT_EQ(mount(disk.c_str(), node.c_str(), nullptr, MS_BIND, nullptr), 0) << n;
        }
        std::string cmd = "BOARD_ROOT=" + r + " timeout -k 5 60 " + testing_support::binDir() + "/usbimporter >" +
                          r + "/out.txt 2>" + r + "/log.txt; echo $?";
        EXPECT_EQ(capture(cmd), "0");
        return readFile(r + "/log.txt");
    };

    std::string log1 = importDisk(diskFirst);
    for (const char* entry : {"/x", "/linkdir", "/null", "/nested/fifo"})
        EXPECT_NE(log1.find(std::string("ZELKCusCHTab_KX519") + entry + " skipped"), std::string::npos)
            << entry << "\n" << log1;
    EXPECT_NE(log1.find("Import ATV OK"), std::string::npos) << log1;
    EXPECT_NE(log1.find("4 entries skipped"), std::string::npos) << log1;
    // The disk was mounted read-only and without devices, set-uid or programs.
    EXPECT_NE(log1.find("busybox mount -o ro,nosuid,nodev,noexec "), std::string::npos) << log1;
    EXPECT_EQ(readFile(db + "/chan.db"), "first table");
    EXPECT_EQ(readFile(db + "/nested/deeper/list.db"), "nested list");

    std::string log2 = importDisk(diskSecond);
    EXPECT_NE(log2.find("Import ATV OK"), std::string::npos) << log2;
    EXPECT_EQ(readFile(victim), "victim text");
    EXPECT_EQ(readFile(planted), "planted text");
    EXPECT_EQ(readFile(db + "/x"), "second x");
    EXPECT_EQ(readFile(db + "/y"), "second y");
    EXPECT_EQ(readFile(db + "/nested/deeper/list.db"), "second list");
    EXPECT_FALSE(fs::exists(std::string(victimDir) + "/deeper"));
    for (const auto& e : fs::recursive_directory_iterator(db)) {
        fs::file_status st = fs::symlink_status(e.path());
        EXPECT_TRUE(fs::is_regular_file(st) || fs::is_directory(st)) << e.path();
    }
    EXPECT_TRUE(mountsUnder(r + "/mnt/").empty());
    fs::remove_all(victimDir);
}
