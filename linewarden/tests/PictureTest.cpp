// The status pictures on the emulated panel: positions, hiding, a missing picture.
#include <chipdrv/Sim.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>
#include <sys/wait.h>
#include <testing/BoardRoot.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "linewarden/RecoveryUI.h"

namespace {

using testing_support::binDir;
using testing_support::readFile;
using testing_support::ScopedBoardRoot;

int run(const std::string& cmd, std::string* out = nullptr) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    size_t n;
    std::string text;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) text.append(buf, n);
    int rc = pclose(p);
    if (out != nullptr) *out = text;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        const char* src = getenv("PROJECT_SOURCE");
        ASSERT_NE(src, nullptr);
        std::filesystem::create_directories(root / "/tmp");
        std::string out;
        ASSERT_EQ(0, run("cd " + root.path() + " && BOARD_ROOT=" + root.path() + " bin=" + binDir() +
                             " bash -c 'tell() { :; }; set -e; source " + src + "/sim/board.d/30-display.sh'",
                         &out))
            << out;
        ASSERT_EQ(0, property_set("halvo.envtype", "EMMC"));
    }
    // The UI work in a process of its own (the display comes up once per process).
    void inChild(const std::function<void(ScreenRecoveryUI&)>& fn) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ScreenRecoveryUI ui;
            fn(ui);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // "rrggbb" of each pixel, read from the panel picture.
    std::string pixels(const std::string& points) {
        std::string out;
        int rc = run("/usr/bin/python3 -c 'import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert(\"RGB\")\n"
                     "print(\" \".join(\"%02x%02x%02x\" % im.getpixel((int(p.split(\",\")[0]), int(p.split(\",\")[1]))) "
                     "for p in sys.argv[2:]))' " +
                         (root / "/tmp/panel.png") + " " + points,
                     &out);
        EXPECT_EQ(rc, 0) << out;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    ScopedBoardRoot root;
};

TEST_F(Pictures, ResetShowsThenHidesDoResetAndCentresResetOk) {
    inChild([](ScreenRecoveryUI& ui) { ui.ShowUI(DoReset); });
    // 300x80 at (1600, 980): to (1899, 1059).
    EXPECT_EQ(pixels("1600,980 1899,1059 1599,980 1600,1060"), "c02040 c02040 000000 000000");
    inChild([](ScreenRecoveryUI& ui) {
        ui.ShowUI(DoReset);
        ui.HideUI(DoReset);
        ui.ShowUI(ResetOK);
    });
    // 400x100 at (760, 460): to (1159, 559); DoReset is gone.
    EXPECT_EQ(pixels("760,460 1159,559 759,460 1160,559 760,560 1600,980 1899,1059"),
              "20c040 20c040 000000 000000 000000 000000 000000");
}

TEST_F(Pictures, MissingPictureStillFlips) {
    std::filesystem::remove(root / "/system/etc/ZelkKernelATRes/DoReset.png");
    inChild([](ScreenRecoveryUI& ui) {
        ui.ShowUI(DoReset);
        ui.HideUI(DoReset);
        ui.ShowUI(ResetOK);
    });
    EXPECT_EQ(pixels("760,460 1600,980"), "20c040 000000");
    std::filesystem::remove(root / "/tmp/panel.png");
    inChild([](ScreenRecoveryUI& ui) { ui.ShowUI(DoReset); });
    EXPECT_TRUE(std::filesystem::exists(root / "/tmp/panel.png"));
}

// The AT view first switches off plane 2's window (6 with 4 + 2 windows before it); other
// pictures leave the windows alone.
TEST_F(Pictures, AtViewClosesPlaneTwoWindow) {
    std::string out;
    ASSERT_EQ(0, run("timeout -k 2 20 ffmpeg -v error -y -f lavfi -i color=c=0x2040C0:s=400x60,format=rgb24 "
                     "-frames:v 1 " + (root / "/system/etc/ZelkKernelATRes/ATView.png") + " </dev/null",
                     &out))
        << out;
    const std::string result = root / "/tmp/windows.txt";
    inChild([&](ScreenRecoveryUI& ui) {
        namespace sim = chipdrv::sim;
        auto disabled = [] {
            std::string w;
            for (const auto& c : sim::journal("HApi_GOP_GWIN_Enable"))
                w += std::to_string(c.args.at(0)) + ":" + std::to_string(c.args.at(1)) + " ";
            return w;
        };
        ui.ShowUI(DoReset);  // the display comes up
        sim::clearJournal();
        ui.ShowUI(DoReset);
        std::ofstream(result) << "DoReset " << disabled() << "\n";
        sim::clearJournal();
        ui.ShowUI(ATView);
        std::ofstream(result, std::ios::app) << "ATView " << disabled() << "\n";
    });
    EXPECT_EQ(readFile(result), "DoReset \nATView 6:0 \n");
    // 400x60 at (20, 1080 - 60 - 20).
    EXPECT_EQ(pixels("20,1000 419,1059 19,1000 20,999"), "2040c0 2040c0 000000 000000");
}

// The text screen: rows end at a newline or after 95 characters, a message is cut to 255, the
// row after the 32nd is the first; nothing of it reaches the panel.
TEST_F(Pictures, PrintFillsTheTextScreenOnly) {
    const std::string rows = root / "/tmp/rows.txt", log = root / "/tmp/print.log", said = root / "/tmp/print.out";
    inChild([&](ScreenRecoveryUI& ui) {
        ui.ShowUI(ResetOK);
        const std::string panel = readFile(root / "/tmp/panel.png");
        {
            testing_support::FdCapture err(2, log), out(1, said);
            ui.Print("ab\ncd");
            ui.Print("\n%s", std::string(100, 'x').c_str());
            ui.Print("\n%s", std::string(300, 'y').c_str());
            ui.Print("%s", std::string(26, '\n').c_str());
            ui.Print("z");
        }
        std::ofstream o(rows);
        for (int r = 0; r < 8; ++r) o << ui.TextRow(r) << "\n";
        o << (readFile(root / "/tmp/panel.png") == panel ? "panel unchanged" : "panel changed") << "\n";
    });
    std::vector<std::string> want = {"z", "cd", std::string(95, 'x'), std::string(5, 'x'), std::string(95, 'y'),
                                     std::string(95, 'y'), std::string(64, 'y'), "", "panel unchanged"};
    std::string expected;
    for (const auto& w : want) expected += w + "\n";
    EXPECT_EQ(readFile(rows), expected);
    const std::string text = readFile(log);
    EXPECT_NE(text.find("<ZELK> Show Print buf=ab\ncd"), std::string::npos) << text;
    const size_t last = text.rfind("<ZELK> text_row=");
    EXPECT_TRUE(last != std::string::npos && last == text.rfind("<ZELK> text_row=0, text_col=1\n")) << text;
    EXPECT_EQ(readFile(said).substr(0, 5), "ab\ncd");
}

// Keys through the host input devices: releases only, at most three, with the device's name.
TEST_F(Pictures, KeysFromTheInputDevices) {
    inChild([](ScreenRecoveryUI& ui) {
        ui.Init();
        const std::string send = binDir() + "/sendevent /dev/input/event0 1 ";
        // A press and a repeat, then four releases while nobody takes keys.
        for (const char* ev : {"37 1", "37 2", "37 0", "30 0", "48 0", "49 0"})
            if (system((send + ev).c_str()) != 0) _exit(20);
        usleep(300 * 1000);
        if (ui.WaitKey() != 37 || ui.WaitKey() != 30 || ui.WaitKey() != 48) _exit(21);
        if (ui.GetDeviceName() != "Halvo Smart TV Keypad") _exit(22);
        if (system((send + "50 0").c_str()) != 0) _exit(23);
        if (ui.WaitKey() != 50) _exit(24);  // 49 was dropped
    });
}

// A device name longer than the 39 characters kept is cut there, terminated.
TEST_F(Pictures, LongDeviceNameIsCut) {
    const std::string name(50, 'n');
    std::filesystem::create_directories(root / "/sys/class/input/event3/device/capabilities");
    std::ofstream(root / "/sys/class/input/event3/device/capabilities/ev") << "3\n";
    std::ofstream(root / "/sys/class/input/event3/device/name") << name << "\n";
    ASSERT_EQ(0, run("mkfifo " + (root / "/dev/input/event3")));
    inChild([&](ScreenRecoveryUI& ui) {
        ui.Init();
        if (system((binDir() + "/sendevent /dev/input/event3 1 30 0").c_str()) != 0) _exit(20);
        if (ui.WaitKey() != 30) _exit(21);
        if (ui.GetDeviceName() != name.substr(0, 39)) _exit(22);
    });
}

// Two first pictures at once bring the display up once.
TEST_F(Pictures, FirstPicturesAtOnceBringTheDisplayUpOnce) {
    const std::string log = root / "/tmp/show.log";
    inChild([&](ScreenRecoveryUI& ui) {
        testing_support::FdCapture err(2, log);
        std::thread a([&] { ui.ShowUI(DoReset); });
        std::thread b([&] { ui.ShowUI(ResetOK); });
        a.join();
        b.join();
    });
    const std::string text = readFile(log);
    size_t starts = 0;
    for (size_t at = text.find("ScreenRecoveryUI-Init-Start"); at != std::string::npos;
         at = text.find("ScreenRecoveryUI-Init-Start", at + 1))
        ++starts;
    EXPECT_EQ(starts, 1u) << text;
    EXPECT_EQ(pixels("760,460 1600,980"), "20c040 c02040");
}

}  // namespace

namespace {
long rssAnonKb() {
    std::ifstream in("/proc/self/status");
    for (std::string l; std::getline(in, l);)
        if (l.rfind("RssAnon:", 0) == 0) return std::stol(l.substr(8));
    return -1;
}
}  // namespace

// Pictures shown from reset workers, each a new thread, while other threads draw too: what the
// display needs is kept once, not once more per thread that drew.
TEST_F(Pictures, ResetPicturesFromManyThreadsKeepMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps memory its own way";
#endif
    const std::string figures = root / "/rss.txt";
    inChild([&](ScreenRecoveryUI& ui) {
        auto round = [&ui] {
            std::vector<std::thread> workers;
            for (int t = 0; t < 3; ++t)
                workers.emplace_back([&ui] {
                    ui.ShowUI(DoReset);
                    ui.HideUI(DoReset);
                    ui.ShowUI(ResetOK);
                });
            for (auto& w : workers) w.join();
        };
        round();
        const long first = rssAnonKb();
        for (int i = 0; i < 8; ++i) round();
        std::ofstream(figures) << first << " " << rssAnonKb() << "\n";
    });
    long first = 0, last = 0;
    std::ifstream(figures) >> first >> last;
    ASSERT_GT(first, 0);
    // One panel picture is 6 MB: a copy kept per drawing thread shows as growth beyond 3 MB.
    EXPECT_LT(last - first, 3 * 1024) << "RssAnon after the first round " << first << " kB, after nine " << last << " kB";
}
