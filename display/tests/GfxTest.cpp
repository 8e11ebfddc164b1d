#include <linux/fb.h>

#include "Board.h"
#include "display/fbdev.h"
#include "testing/OwnProcess.h"

namespace {

using display_test::Board;
using display_test::BoardSpec;
using display_test::calls;
using testing_support::FdCapture;
namespace sim = chipdrv::sim;

using display_test::Output;
using display_test::vinfo;

Output init(Board& b) { return display_test::initDisplay(b); }

// The flip-queue depth the emulated device asks the driver for.
int64_t queueDepth() {
    fbdev_open("", 0);
    sim::clearJournal();
    fb_var_screeninfo v = vinfo();
    fbdev_ioctl(0, FBIOPUT_VSCREENINFO, &v);
    auto flips = calls("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR");
    return flips.empty() ? -1 : flips[0].args[3];
}

struct Geometry {
    const char* what;
    uint32_t memory;
    int osdW, osdH;
    uint32_t xres, yres, yresVirtual;
    int64_t depth;  // -1: no page to flip to
};

void PrintTo(const Geometry& g, std::ostream* os) { *os << g.what; }

class GfxGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(GfxGeometry, PagesAndDepth) {
    testing_support::inOwnProcess([&] {
        const Geometry& g = GetParam();
        BoardSpec spec;
        spec.frameMemory = g.memory;
        spec.panel["osdWidth"] = std::to_string(g.osdW);
        spec.panel["osdHeight"] = std::to_string(g.osdH);
        Board b(spec);
        Output o = init(b);
        fb_var_screeninfo v = vinfo();
        EXPECT_EQ(g.xres, v.xres);
        EXPECT_EQ(g.yres, v.yres);
        EXPECT_EQ(g.yresVirtual, v.yres_virtual);
        EXPECT_EQ(g.depth, queueDepth());
        EXPECT_NE(std::string::npos, o.out.find("I:OSD WIDTH    : " + std::to_string(g.osdW > 1920 ? g.osdW : g.xres) + "\n"))
            << o.out;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GfxGeometry,
    ::testing::Values(Geometry{"32MB", 32u << 20, 1920, 1080, 1920, 1080, 3240, 2},
                      Geometry{"16MB", 16u << 20, 1920, 1080, 1920, 1080, 2160, 1},
                      Geometry{"12MB", 12u << 20, 1920, 1080, 1920, 1080, 1080, 0},
                      Geometry{"4MB", 4u << 20, 1920, 1080, 1920, 1080, 0, -1},
                      Geometry{"osd4k", 32u << 20, 3840, 2160, 1920, 1080, 3240, 2},
                      Geometry{"osd4kSmallMemory", 16u << 20, 3840, 2160, 1920, 1080, 2160, 1},
                      Geometry{"w1366", 32u << 20, 1366, 768, 1360, 768, 2304, 2}),
    [](const ::testing::TestParamInfo<Geometry>& i) { return std::string(i.param.what); });

TEST(Gfx, ZeroSizedOsdHasNoPixelClock) {
    testing_support::inOwnProcess([&] {
        BoardSpec spec;
        spec.panel["osdWidth"] = "0";
        Board b(spec);
        init(b);
        EXPECT_EQ(0u, vinfo().pixclock);
        EXPECT_EQ(0u, vinfo().yres_virtual);
    });
}

TEST(Gfx, MirrorType) {
    testing_support::inOwnProcess([&] {
        struct Case { const char* type; bool h, v; int reported; bool error; } cases[] = {
            {"1", true, false, 1, false}, {"2", false, true, 2, false}, {"3", true, true, 3, false}, {"5", true, true, 3, true},
        };
        for (const auto& c : cases) {
            BoardSpec spec;
            spec.panel["MIRROR_OSD"] = "1";
            spec.panel["MIRROR_OSD_TYPE"] = c.type;
            Board b(spec);
            Output o = init(b);
            EXPECT_NE(std::string::npos,
                      o.out.find("D:OSD Mirror Enable = 1, Mirror Type = " + std::to_string(c.reported) + "\n"))
                << c.type;
            EXPECT_EQ(c.error, o.err.find("E:Mirror Type = 5. it is incorrect! repair to HV-mirror\n") != std::string::npos);
            EXPECT_EQ(c.h, sim::plane(0).hMirror) << c.type;
            EXPECT_EQ(c.v, sim::plane(0).vMirror) << c.type;
            fbdev_close(fbdev_open("", 0));
        }
    });
}

TEST(Gfx, ColourFormatProperty) {
    testing_support::inOwnProcess([&] {
        struct Case { const char* value; int64_t format; int tile; } cases[] = {
            {"0", 8, 0}, {"1", 10, 0}, {"2", 15, 1}, {"3", 31, 1}, {"9", 31, 1},
        };
        for (const auto& c : cases) {
            Board b;
            b.setprop("halvo.framebuffer.format", c.value);
            Output o = init(b);
            auto created = calls("HApi_GOP_GWIN_CreateFBbyStaticAddr");
            ASSERT_EQ(1u, created.size());
            // id, x, y, width, height, format, address
            EXPECT_EQ((std::vector<int64_t>{0, 0, 0, 1920, 1080, c.format, 0x10000000}), created[0].args) << c.value;
            EXPECT_NE(std::string::npos, o.out.find("I:FORMAT       : " + std::to_string(c.format) + "\n"));
            EXPECT_NE(std::string::npos, o.out.find("I:TILE TYPE    : " + std::to_string(c.tile) + "\n"));
            fbdev_close(fbdev_open("", 0));
        }
    });
}

TEST(Gfx, DriverSetUp) {
    testing_support::inOwnProcess([&] {
        Board b;
        b.setprop("halvo.gop", "2");
        b.setprop("halvo.gwin", "6");
        Output o = init(b);
        auto init = calls("HApi_GOP_InitByGOP");
        ASSERT_EQ(2u, init.size());
        EXPECT_EQ(1, init[0].args[0]);
        EXPECT_EQ(2, init[1].args[0]);
        EXPECT_EQ(1920, sim::plane(2).panelWidth);
        auto mux = calls("HApi_GOP_GWIN_SetMux");
        ASSERT_EQ(1u, mux.size());
        // Two pairs {plane, mux}, four unused, then the count: 13 bytes.
        EXPECT_EQ("00000101000000000000000002", mux[0].data);
        EXPECT_EQ((std::vector<int64_t>{2, E_GOP_DST_OP0}), calls("HApi_GOP_GWIN_SetGOPDst").at(0).args);
        EXPECT_EQ((std::vector<int64_t>{2, 1, 1920, 1920}), calls("HApi_GOP_GWIN_Set_HSCALE").at(0).args);
        sim::WindowView w = sim::window(6);
        EXPECT_TRUE(w.enabled);
        EXPECT_EQ(0x10000000u, w.address);
        EXPECT_TRUE(w.blending);
        EXPECT_EQ(63, w.alpha);
        EXPECT_TRUE(sim::isMapped(0x10000000, 32u << 20));
        EXPECT_EQ(2, HApi_GOP_GWIN_GetCurrentGOP());
        EXPECT_NE(std::string::npos, o.out.find("I:GOP FB in miu0 0x10000000, map to 0x"));
        EXPECT_NE(std::string::npos, o.out.find("I:OSD: x=0 y=0 w=1920 h=1080 pitch=7680 fmt=31 addr=10000000 size=7e9000\n"));
        EXPECT_NE(std::string::npos, o.out.find("I:GOP          : 2\nI:GWIN         : 6\n"));
        // The set-up's callbacks reached the driver.
        EXPECT_EQ(128, calls("HApi_GOP_RegisterXCGetCapHStartCB").at(0).args[0]);
        EXPECT_EQ(0, calls("HApi_GOP_RegisterXCIsInterlaceCB").at(0).args[0]);
        auto dst = calls("HApi_GFX_SetDstBufferInfo");
        ASSERT_FALSE(dst.empty());
        EXPECT_EQ((std::vector<int64_t>{31, 0x10000000, 7680, 0}), dst.back().args);
    });
}

TEST(Gfx, FrameMemoryInUnitOne) {
    testing_support::inOwnProcess([&] {
        Board b;
        display_test::writeFile(b.root / "/config/mmap.ini",
                                "#define MIU_INTERVAL  0x80000000\n#define MIU_DRAM_LEN0  0x40000000\n"
                                "#define MIU_DRAM_LEN1  0x20000000\n#define UNCACHE  (0x1 << 2)\n"
                                "#define E_MMAP_ID_GOP_FB_ADR  0x00400003\n#define E_MMAP_ID_GOP_FB_LEN  0x01000000\n"
                                "#define E_MMAP_ID_GOP_FB_MEMORY_TYPE  (MIU1 | UNCACHE)\n");
        Output o = init(b);
        EXPECT_NE(std::string::npos, o.out.find("I:fbdev_getMaskPhyAdr MIU1 mask=1fffffff"));
        EXPECT_NE(std::string::npos, o.out.find("I:GOP FB in miu1 0x400008, map to 0x"));
        auto map = calls("HvOS_HPool_Mapping");
        ASSERT_EQ(1u, map.size());
        EXPECT_EQ((std::vector<int64_t>{1, 0x400008, 0x1000000, 1}), map[0].args);
        EXPECT_EQ(1, sim::plane(0).miu);
    });
}

TEST(Gfx, FailedMappingLeavesNoFrameMemory) {
    testing_support::inOwnProcess([&] {
        Board b;
        sim::failCall("HvOS_HPool_Mapping");
        Output o = init(b);
        EXPECT_NE(std::string::npos, o.err.find("E:HvOS_HPool_Mapping failed in gfx_Init:"));
        EXPECT_EQ(nullptr, fbdev_mmap(nullptr, 0, 0, 0, 0, 0));
    });
}

TEST(Gfx, MissingMultiplexerFile) {
    testing_support::inOwnProcess([&] {
        Board b;
        std::filesystem::remove(b.root / "/config/dfbrc.ini");
        Output o = init(b);
        EXPECT_NE(std::string::npos, o.err.find("E:Load DFBRC_INI_PATH_FILENAME fail"));
        EXPECT_TRUE(calls("HApi_GOP_GWIN_SetMux").empty());
    });
}

TEST(Gfx, PhotoMemory) {
    testing_support::inOwnProcess([&] {
        Board b;
        std::string mmap = testing_support::readFile(b.root / "/config/mmap.ini");
        display_test::writeFile(b.root / "/config/mmap.ini",
                                mmap + "#define E_MMAP_ID_GOP_4K2K_ADR  0x20000001\n#define E_MMAP_ID_GOP_4K2K_LEN  0x2000\n");
        Output o = init(b);
        EXPECT_NE(std::string::npos, o.out.find("D:gfx_4k2kphoto_mem_init fb_4k2kphoto_mem_addr=0x20000008,fb_4k2kphoto_mem_len=0x2000"));
        EXPECT_TRUE(sim::isMapped(0x20000008, 0x2000));
    });
}

}  // namespace
