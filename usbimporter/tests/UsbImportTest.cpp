// Device selection and the commands of one import, with a runner that only records.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/Capture.h"
#include "testing/BoardRoot.h"
#include "usbimporter/UsbImport.h"

namespace fs = std::filesystem;
using usbimporter::importFromUsb;
using usbimporter::selectDevices;
using testing_support::StderrCapture;

namespace {

class RecordingRunner : public usbimporter::CommandRunner {
public:
    int run(const std::string& command) override {
        commands.push_back(command);
        return 0;
    }
    std::vector<std::string> commands;
};

std::vector<std::string> stored() {
    std::vector<std::string> out;
    for (int i = 0; i < kDevSlots && devbuff[i][0] != '\0'; ++i) out.emplace_back(devbuff[i]);
    return out;
}

void touch(const std::string& path) { std::ofstream(path) << "x"; }

// The device folder of the board root with one empty file per name.
void makeDevices(const testing_support::ScopedBoardRoot& root, const std::vector<std::string>& names) {
    fs::create_directories(root / "/dev/block");
    for (const auto& n : names) touch(root / ("/dev/block/" + n));
}

// Which name the import will take first depends on the folder listing order; ask the listing.
std::vector<std::string> storedFromBoard() {
    DevCountByMount("/dev/block");
    return stored();
}

}  // namespace

TEST(StartWith, PrefixMustBeStrictlyShorter) {
    struct Case { const char* path; const char* tar; int want; } cases[] = {
        {"sd", "sd", 0}, {"sda", "sd", 1}, {"s", "sd", 0}, {"xsda", "sd", 0}, {"sdcard", "sd", 1}, {"", "sd", 0},
    };
    for (const auto& c : cases) {
        std::string p = c.path, t = c.tar;
        EXPECT_EQ(startwith(p.data(), t.data()), c.want) << c.path << " / " << c.tar;
    }
}

TEST(SelectDevices, ListingTable) {
    std::string n79 = "sd" + std::string(77, 'a');
    std::string n80 = "sd" + std::string(78, 'a');
    std::vector<std::string> many;
    for (char c = 'a'; c <= 'v'; ++c) many.push_back(std::string("sd") + c);
    struct Case {
        const char* what;
        std::vector<std::string> listing;
        std::vector<std::string> stored;
        int count;
    } cases[] = {
        {"partition listed first", {"sda1", "sda"}, {"sda1"}, 1},
        {"two disks without partitions", {"sda", "sdb"}, {"sda"}, 1},
        {"three matches", {"sda", "sda1", "sdb"}, {"sda", "sdb"}, 1},
        {"two disks with partitions", {"sda", "sda1", "sdb", "sdb1"}, {"sda", "sdb"}, 2},
        {"sd alone is no device", {"sd", "sdcard"}, {"sdcard"}, 0},
        {"other nodes ignored", {".", "..", "loop0", "mmcblk0", "sda", "platform", "sda1"}, {"sda"}, 1},
        {"names a shell would read", {"sdA", "sd;reboot", "sda b", "sd$(id)", "sda1", "sd`x`", "sda"}, {"sda1"}, 1},
        {"longest storable name", {n79, n79 + ""}, {n79}, 1},
        {"name too long to store", {n80, n80}, {}, 0},
        {"ten slots at most", many, {"sda", "sdc", "sde", "sdg", "sdi", "sdk", "sdm", "sdo", "sdq", "sds"}, 10},
        {"empty folder", {}, {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selectDevices(c.listing), c.count) << c.what;
        EXPECT_EQ(stored(), c.stored) << c.what;
    }
}

TEST(SelectDevices, MissingFolderCountsNothing) {
    testing_support::ScopedBoardRoot root;
    EXPECT_EQ(DevCountByMount("/dev/block"), 0);
}

TEST(SelectDevices, ReadsTheBoardFolder) {
    testing_support::ScopedBoardRoot root;
    makeDevices(root, {"sdb", "sdb1", "mmcblk0p1", "sd;x"});
    EXPECT_EQ(DevCountByMount("/dev/block"), 1);
    std::vector<std::string> s = stored();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0] == "sdb" || s[0] == "sdb1") << s[0];
}

TEST(Import, NoDiskOnlyPreparesTheMountArea) {
    testing_support::ScopedBoardRoot root;
    RecordingRunner runner;
    StderrCapture log(root / "/log.txt");
    EXPECT_EQ(importFromUsb(runner), 0);
    std::string text = log.text();
    EXPECT_EQ(runner.commands, std::vector<std::string>{"busybox mkdir -p " + root.path() + "/mnt/usb"});
    EXPECT_NE(text.find("Usage:import CHDB By usbdisk main-Start"), std::string::npos);
    EXPECT_NE(text.find("DevCountByMount count=0"), std::string::npos);
    EXPECT_NE(text.find("Usage:import CHDB By usbdisk main-End"), std::string::npos);
    EXPECT_EQ(text.find("path["), std::string::npos);
}

// What stands where the import folder should be decides whether anything is copied.
TEST(Import, ImportFolderKinds) {
    enum Kind { Missing, Folder, LinkToFolder, PlainFile, Fifo };
    struct Case { const char* what; Kind kind; bool copies; } cases[] = {
        {"no folder", Missing, false},
        {"a folder", Folder, true},
        {"a link to a folder", LinkToFolder, false},
        {"a plain file", PlainFile, false},
        // Opening a FIFO to see whether it exists would wait for a writer for ever.
        {"a FIFO", Fifo, false},
    };
    for (const auto& c : cases) {
        testing_support::ScopedBoardRoot root;
        makeDevices(root, {"sda", "sda1"});
        std::string name = storedFromBoard().at(0);
        std::string point = "/mnt/usb/" + name;
        std::string folder = point + "/ZELKCusCHTab_KX519";
        fs::create_directories(root / point);
        fs::create_directories(root / "/elsewhere");
        fs::create_directories(root / "/tvdatabase/Database");
        switch (c.kind) {
            case Missing: break;
            case Folder:
                fs::create_directories(root / folder);
                touch(root / (folder + "/chan.db"));
                break;
            case LinkToFolder: fs::create_directory_symlink(root / "/elsewhere", root / folder); break;
            case PlainFile: touch(root / folder); break;
            case Fifo: ASSERT_EQ(mkfifo((root / folder).c_str(), 0644), 0); break;
        }
        RecordingRunner runner;
        importFromUsb(runner);

        const std::string r = root.path();
        std::vector<std::string> want = {
            "busybox mkdir -p " + r + "/mnt/usb",
            "busybox mkdir -p " + r + point,
            "busybox mount -o ro,nosuid,nodev,noexec " + r + "/dev/block/" + name + " " + r + point,
            "sync",
            "busybox umount " + r + point,
            "sync",
        };
        EXPECT_EQ(runner.commands, want) << c.what;
        EXPECT_EQ(fs::exists(root / "/tvdatabase/Database/chan.db"), c.copies) << c.what;
        // The mount point goes only when it was left empty.
        EXPECT_EQ(fs::exists(fs::symlink_status(root / point)), c.kind != Missing) << c.what;
        EXPECT_TRUE(fs::exists(root / "/elsewhere")) << c.what;
    }
}

TEST(Import, OnlyTheFirstDiskWithTheFolderIsImported) {
    testing_support::ScopedBoardRoot root;
    makeDevices(root, {"sda", "sda1", "sdb", "sdb1"});
    std::vector<std::string> names = storedFromBoard();
    ASSERT_EQ(names.size(), 2u);
    for (const auto& n : names) {
        fs::create_directories(root / ("/mnt/usb/" + n + "/ZELKCusCHTab_KX519"));
        std::ofstream(root / ("/mnt/usb/" + n + "/ZELKCusCHTab_KX519/" + n + ".db")) << n;
    }
    fs::create_directories(root / "/tvdatabase/Database");
    RecordingRunner runner;
    StderrCapture log(root / "/log.txt");
    importFromUsb(runner);
    std::string text = log.text();
    for (const auto& cmd : runner.commands) EXPECT_EQ(cmd.find("/mnt/usb/" + names[1]), std::string::npos) << cmd;
    EXPECT_TRUE(fs::exists(root / ("/tvdatabase/Database/" + names[0] + ".db")));
    EXPECT_FALSE(fs::exists(root / ("/tvdatabase/Database/" + names[1] + ".db")));
    EXPECT_NE(text.find("Import ATV OK"), std::string::npos);
    EXPECT_NE(text.find("leaveflag == 1 Leave usbimporter"), std::string::npos);
}

TEST(Import, FailedCopyIsLoggedAsFailed) {
    testing_support::ScopedBoardRoot root;
    makeDevices(root, {"sda", "sda1"});
    std::string name = storedFromBoard().at(0);
    fs::create_directories(root / ("/mnt/usb/" + name + "/ZELKCusCHTab_KX519"));
    // No database folder to copy into.
    RecordingRunner runner;
    StderrCapture log(root / "/log.txt");
    importFromUsb(runner);
    std::string text = log.text();
    EXPECT_EQ(text.find("Import ATV OK"), std::string::npos);
    EXPECT_NE(text.find("Import ATV failed"), std::string::npos);
    // The disk is still unmounted afterwards.
    EXPECT_EQ(runner.commands.back(), "sync");
    EXPECT_NE(std::find(runner.commands.begin(), runner.commands.end(),
                        "busybox umount " + root.path() + "/mnt/usb/" + name),
              runner.commands.end());
}

// The mount command is the longest: with its options a 9-character name fills the board's 80-byte
// buffer, without them a 22-character one.
TEST(Import, NamesTooLongForACommandAreSkipped) {
    struct Case { size_t length; bool runs; bool options; } cases[] = {
        {9, true, true}, {10, true, false}, {22, true, false}, {23, false, false}, {30, false, false},
    };
    for (const auto& c : cases) {
        testing_support::ScopedBoardRoot root;
        std::string a = "sd" + std::string(c.length - 2, 'a');
        std::string b = "sd" + std::string(c.length - 2, 'b');
        makeDevices(root, {a, b});
        RecordingRunner runner;
        StderrCapture log(root / "/log.txt");
        importFromUsb(runner);
        std::string text = log.text();
        EXPECT_EQ(runner.commands.size(), c.runs ? 6u : 1u) << c.length;
        EXPECT_EQ(text.find("too long for a command") != std::string::npos, !c.runs) << c.length;
        EXPECT_EQ(text.find("mounted without them") != std::string::npos, c.runs && !c.options) << c.length;
        if (c.runs) {
            EXPECT_EQ(runner.commands[2].find(" -o ro,nosuid,nodev,noexec ") != std::string::npos, c.options);
        }
    }
}

TEST(Import, ClearsOnlyEmptyLeftoverFolders) {
    testing_support::ScopedBoardRoot root;
    fs::create_directories(root / "/mnt/usb/old");
    fs::create_directories(root / "/mnt/usb/keep/inner");
    touch(root / "/mnt/usb/keep/file.txt");
    fs::create_directories(root / "/target");
    fs::create_directory_symlink(root / "/target", root / "/mnt/usb/link");
    touch(root / "/mnt/usb/plain");
    RecordingRunner runner;
    importFromUsb(runner);
    EXPECT_FALSE(fs::exists(root / "/mnt/usb/old"));
    EXPECT_TRUE(fs::exists(root / "/mnt/usb/keep/file.txt"));
    EXPECT_TRUE(fs::exists(root / "/mnt/usb/keep/inner"));
    EXPECT_TRUE(fs::is_symlink(root / "/mnt/usb/link"));
    EXPECT_TRUE(fs::exists(root / "/target"));
    EXPECT_TRUE(fs::exists(root / "/mnt/usb/plain"));
}

// A board root that the shell would otherwise split or expand still names one folder.
TEST(Import, BoardRootIsOneShellWord) {
    testing_support::ScopedBoardRoot outer;
    std::string odd = outer.path() + "/it's a $(touch pwned) root";
    fs::create_directories(odd);
    setenv("BOARD_ROOT", odd.c_str(), 1);
    std::string cwd = fs::current_path();
    ASSERT_EQ(chdir(outer.path().c_str()), 0);
    usbimporter::ShellRunner runner;
    importFromUsb(runner);
    EXPECT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(odd + "/mnt/usb"));
    EXPECT_FALSE(fs::exists(outer / "/pwned"));
    EXPECT_FALSE(fs::exists(odd + "/pwned"));
}

// --help and usage errors touch nothing: no folder made, nothing mounted; no argument imports.
TEST(UsbImporterProgram, HelpDoesNothing) {
    struct Case {
        const char* args;
        int status;
        bool usageOut;
        bool imports;
    } cases[] = {
        {"--help", 0, true, false},
        {"--bogus", 2, false, false},
        {"--help extra", 2, false, false},
        {"", 0, false, true},
    };
    for (const auto& c : cases) {
        testing_support::ScopedBoardRoot root;
        const std::string out = root.path() + ".out";
        std::string cmd = "'" + testing_support::binDir() + "/usbimporter' " + c.args + " >'" + out + "' 2>/dev/null";
        int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc)) << c.args;
        EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
        std::ifstream f(out);
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::remove(out.c_str());
        EXPECT_EQ(text.rfind("usage: usbimporter", 0) == 0, c.usageOut) << c.args << ": " << text;
        EXPECT_EQ(fs::exists(root / "/mnt/usb"), c.imports) << c.args;
    }
}
