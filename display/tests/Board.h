// A board root laid out for the display stack, with what the tests vary.
#pragma once

#include <chipdrv/HApiGop.h>
#include <linux/fb.h>
#include <chipdrv/Sim.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "testing/BoardRoot.h"
#include "testing/Capture.h"
#include "display/fbdev.h"

namespace display_test {

inline void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct BoardSpec {
    uint32_t frameMemory = 32u << 20;
    int brantel = 0;
    std::map<std::string, std::string> panel{{"osdWidth", "1920"}, {"osdHeight", "1080"},
                                             {"m_wPanelWidth", "1920"}, {"m_wPanelHeight", "1080"}};
};

class Board {
public:
    explicit Board(const BoardSpec& spec = BoardSpec()) {
        chipdrv::sim::reset();
        writeFile(root / "/config/sys.ini", "[model]\ngModelName = /config/model.ini\n");
        writeFile(root / "/config/model.ini", "[panel]\nm_pPanelName = /config/panel.ini\n[Brantel]\nBrantelSelect = " +
                                                  std::to_string(spec.brantel) + "\n");
        std::string panel = "[panel]\n";
        for (const auto& kv : spec.panel) panel += kv.first + " = " + kv.second + "\n";
        writeFile(root / "/config/panel.ini", panel);
        writeFile(root / "/config/dfbrc.ini", "[DirectFBRC]\nDFBRC_MUXCOUNTS = 2\nDFBRC_MUX1_GOPINDEX = 1\n");
        char mmap[512];
        snprintf(mmap, sizeof(mmap),
                 "#define MIU_INTERVAL  0x80000000\n#define MIU_DRAM_LEN0  0x40000000\n"
                 "#define MIU_DRAM_LEN1  0x40000000\n#define E_MMAP_ID_RECOVERY_BUFFER_ADR  0x10000000\n"
                 "#define E_MMAP_ID_RECOVERY_BUFFER_LEN  0x%x\n",
                 spec.frameMemory);
        writeFile(root / "/config/mmap.ini", mmap);
    }
    void setprop(const char* name, const char* value) { ASSERT_EQ(0, property_set(name, value)); }

    testing_support::ScopedBoardRoot root;
};

inline std::vector<chipdrv::sim::Call> calls(const std::string& name) { return chipdrv::sim::journal(name); }

// Waits (bounded) until `done` holds; the wait's length is not what is tested.
inline bool eventually(const std::function<bool()>& done, int seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct Output {
    std::string out, err;
};

// fbdev_init with what it prints.
inline Output initDisplay(Board& b) {
    testing_support::FdCapture err(2, b.root / "/init.err");
    testing_support::FdCapture out(1, b.root / "/init.out");
    EXPECT_EQ(0, fbdev_init());
    return {out.text(), err.text()};
}

inline fb_var_screeninfo vinfo() {
    fb_var_screeninfo v{};
    EXPECT_EQ(0, fbdev_ioctl(0, FBIOGET_VSCREENINFO, &v));
    return v;
}

}  // namespace display_test
