#include <errno.h>
#include <linux/fb.h>

#include "Board.h"
#include "display/fbdev.h"
#include "testing/OwnProcess.h"

namespace {

using display_test::Board;
using display_test::BoardSpec;
using display_test::calls;
using display_test::eventually;
using testing_support::FdCapture;
namespace sim = chipdrv::sim;

using display_test::Output;
using display_test::vinfo;

Output init(Board& b) { return display_test::initDisplay(b); }

fb_fix_screeninfo finfo() {
    fb_fix_screeninfo f{};
    EXPECT_EQ(0, fbdev_ioctl(0, FBIOGET_FSCREENINFO, &f));
    return f;
}

int pan(uint32_t yoffset, std::string* err = nullptr, fb_var_screeninfo* back = nullptr) {
    fb_var_screeninfo v = vinfo();
    v.yoffset = yoffset;
    v.yres_virtual = v.yres * 4;
    v.red = {8, 8, 0};
    v.transp = {0, 8, 0};
    FdCapture cap(2, "/tmp/display-pan.err." + std::to_string(getpid()));
    int rc = fbdev_ioctl(0, FBIOPUT_VSCREENINFO, &v);
    std::string text = cap.text();
    if (err) *err = text;
    if (back) *back = v;
    return rc;
}

TEST(Fbdev, Requests) {
    testing_support::inOwnProcess([&] {
        Board b;
        init(b);
        fb_var_screeninfo v{};
        errno = 0;
        EXPECT_EQ(-1, fbdev_ioctl(0, FBIOBLANK, &v));
        EXPECT_EQ(EINVAL, errno);
        for (unsigned long r : {FBIOGET_VSCREENINFO, FBIOPUT_VSCREENINFO, FBIOGET_FSCREENINFO}) {
            errno = 0;
            EXPECT_EQ(-1, fbdev_ioctl(0, r, nullptr)) << r;
            EXPECT_EQ(EINVAL, errno);
        }
        fb_fix_screeninfo f = finfo();
        EXPECT_STREQ("HALVO VFB", f.id);
        EXPECT_EQ(0x10000000u, f.smem_start);
        EXPECT_EQ(7680u, f.line_length);
        EXPECT_EQ(7680u * 1080, f.smem_len);
        EXPECT_EQ(uint32_t(FB_VISUAL_TRUECOLOR), f.visual);
        v = vinfo();
        EXPECT_EQ(1920u, v.xres);
        EXPECT_EQ(1080u, v.yres);
        EXPECT_EQ(32u, v.bits_per_pixel);
        EXPECT_EQ(0u, v.red.offset);
        EXPECT_EQ(8u, v.green.offset);
        EXPECT_EQ(16u, v.blue.offset);
        EXPECT_EQ(24u, v.transp.offset);
        EXPECT_EQ(100000000000ull / (1920ull * 1080 * 6), v.pixclock);
        EXPECT_EQ(1920u, v.reserved[0]);
        EXPECT_EQ(1080u, v.reserved[1]);
        EXPECT_EQ(sizeof(fb_fix_screeninfo), 80u);
    });
}

TEST(Fbdev, OpenCloseAndPanAfterClose) {
    testing_support::inOwnProcess([&] {
        Board b;
        init(b);
        int fd = fbdev_open("/dev/graphics/fb0", 2);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(fd, fbdev_open("x", 0));
        EXPECT_EQ(0, pan(1080));
        EXPECT_EQ(0, fbdev_close(fd));
        errno = 0;
        EXPECT_EQ(-1, pan(1080));
        EXPECT_EQ(EBADF, errno);
        int again = fbdev_open("/dev/graphics/fb0", 2);
        EXPECT_GE(again, 0);
        fbdev_close(again);
    });
}

TEST(Fbdev, PanClampsAndFlips) {
    testing_support::inOwnProcess([&] {
        Board b;
        init(b);
        fbdev_open("", 0);
        sim::clearJournal();
        fb_var_screeninfo back{};
        std::string err;
        ASSERT_EQ(0, pan(1080, &err, &back));
        EXPECT_EQ(3240u, back.yres_virtual);
        EXPECT_EQ(0u, back.red.offset);
        EXPECT_EQ(24u, back.transp.offset);
        EXPECT_EQ(1080u, vinfo().yoffset);
        auto tag = calls("HApi_GFX_GetNextTAGID");
        ASSERT_EQ(1u, tag.size());
        ASSERT_EQ(1u, calls("HApi_GFX_SetTAGID").size());
        EXPECT_EQ(tag[0].result, calls("HApi_GFX_SetTAGID")[0].args[0]);
        auto flips = calls("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR");
        ASSERT_EQ(1u, flips.size());
        // window, address, tag, queue count asked, queue count back
        EXPECT_EQ((std::vector<int64_t>{0, 0x10000000 + 7680 * 1080, tag[0].result, 2, 2}), flips[0].args);
        EXPECT_EQ(0x10000000u + 7680 * 1080, sim::window(0).address);
        EXPECT_EQ("", err);
        errno = 0;
        EXPECT_EQ(-1, pan(2 * 1080 + 1));  // the page would end past the memory
        EXPECT_EQ(EINVAL, errno);
        EXPECT_EQ(0, pan(2 * 1080));
    });
}

TEST(Fbdev, FlipFallbacks) {
    testing_support::inOwnProcess([&] {
        struct Case { const char* what; int result; uint16_t queue; bool winInfoFails; bool lvdsOff; int flips;
                      bool written; const char* err; } cases[] = {
            {"time-out", 0, 2, false, false, 2, true, "E:Attention! GFLIP time out, force update gop ring buffer!\n"},
            {"hard failure", 0, 0, false, false, 1, false, "E:Serious warning, unknow error!!\n"},
            {"no window info", 0, 2, true, false, 2, false, "E:Attention! Get Gwin info fail, skip update gop ring buffer!\n"},
            {"output off", 1, 2, false, true, 0, true, ""},
        };
        Board b;
        init(b);
        fbdev_open("", 0);
        uint32_t page = 0;
        for (const auto& c : cases) {
            page = page == 1080 ? 0 : 1080;
            b.setprop("halvo.lvds-off", c.lvdsOff ? "1" : "0");
            sim::clearJournal();
            sim::clearFaults();
            sim::setFlipResult(c.result, c.queue, -1);
            if (c.winInfoFails) sim::failCall("HApi_GOP_GWIN_GetWinInfo");
            std::string err;
            EXPECT_EQ(0, pan(page, &err)) << c.what;
            EXPECT_EQ(c.err, err) << c.what;
            EXPECT_EQ(size_t(c.flips), calls("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR").size()) << c.what;
            auto set = calls("HApi_GOP_GWIN_SetWinInfo");
            ASSERT_EQ(c.written ? 1u : 0u, set.size()) << c.what;
            if (c.written) {
                EXPECT_EQ(0x10000000 + 7680 * int64_t(page), set[0].args[1]) << c.what;
                EXPECT_EQ((std::vector<int64_t>{1, 0}), [] {
                    std::vector<int64_t> v;
                    for (auto& f : calls("HApi_GOP_GWIN_SetForceWrite")) v.push_back(f.args[0]);
                    return v;
                }()) << c.what;
            }
        }
    });
}

TEST(Fbdev, CroppedUi) {
    testing_support::inOwnProcess([&] {
        BoardSpec spec;
        spec.panel["bEnableCropUiFeature"] = "1";
        Board b(spec);
        init(b);
        fbdev_open("", 0);
        b.setprop("halvo.ui-user-screen", "1");
        b.setprop("halvo.ui-x", "10");
        b.setprop("halvo.ui-y", "10");
        b.setprop("halvo.ui-w", "1280");
        b.setprop("halvo.ui-h", "720");
        sim::clearJournal();
        FdCapture out(1, b.root / "/crop.out");
        ASSERT_EQ(0, pan(1080));
        auto res = calls("HApi_GOP_GWIN_SetResolution_32FB");
        ASSERT_EQ(1u, res.size());
        const int64_t page = 0x10000000 + 7680 * 1080;
        // gwin, fb, hstart, vstart, hend, vend, address, destination, direction, panel size
        EXPECT_EQ((std::vector<int64_t>{0, 0, 0, 0, 1264, 720, page + 7680 * 16 + 4 * 16, E_GOP_DST_OP0, 17, 1920, 1080}),
                  res[0].args);
        EXPECT_NE(std::string::npos,
                  out.text().find("[UI crop window] Aligned HStart=16 VStart=16 Width=1264 Height=720\n"));
        // The next flip shows the cropped area of its page.
        sim::clearJournal();
        ASSERT_EQ(0, pan(0));
        EXPECT_EQ(0x10000000 + 7680 * 16 + 4 * 16, calls("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR")[0].args[1]);
        // Leaving the mode shows the whole page again.
        b.setprop("halvo.ui-user-screen", "0");
        sim::clearJournal();
        ASSERT_EQ(0, pan(1080));
        res = calls("HApi_GOP_GWIN_SetResolution_32FB");
        ASSERT_EQ(1u, res.size());
        EXPECT_EQ((std::vector<int64_t>{0, 0, 0, 0, 1920, 1080, page, E_GOP_DST_OP0, 17, 1920, 1080}), res[0].args);
    });
}

TEST(Fbdev, CroppedUiRefusals) {
    testing_support::inOwnProcess([&] {
        struct Case { const char* x; const char* w; uint32_t unit; const char* err; } cases[] = {
            {"10", "1280", 0, "Get WORD UNIT 0 0 fail for crop ui!!!"},
            {nullptr, "1280", 16, "can't get UserCropUiHStart\n"},
            {"1919", "1280", 16, "UserCropUiHStart 1920 error! fb_vinfo.xres = 1920\n"},
            {"10", "1920", 16, "UserCropUiWidth 1904 error! UserCropUiHStart = 16, fb_vinfo.xres = 1920\n"},
        };
        BoardSpec spec;
        spec.panel["bEnableCropUiFeature"] = "1";
        Board b(spec);
        init(b);
        fbdev_open("", 0);
        b.setprop("halvo.ui-y", "10");
        b.setprop("halvo.ui-h", "720");
        for (const auto& c : cases) {
            b.setprop("halvo.ui-x", c.x ? c.x : "");
            b.setprop("halvo.ui-w", c.w);
            sim::setWordUnit(c.unit);
            b.setprop("halvo.ui-user-screen", "1");
            sim::clearJournal();
            std::string err;
            ASSERT_EQ(0, pan(1080, &err));
            EXPECT_NE(std::string::npos, err.find(c.err)) << err;
            // Refused: the full page is set instead.
            auto res = calls("HApi_GOP_GWIN_SetResolution_32FB");
            ASSERT_EQ(1u, res.size()) << c.err;
            EXPECT_EQ(1920, res[0].args[4]);
            b.setprop("halvo.ui-user-screen", "0");
            pan(0);
        }
    });
}

TEST(Fbdev, CloseGopIndex) {
    testing_support::inOwnProcess([&] {
        Board b;
        sim::setGwinCounts({4, 2, 1, 1});
        init(b);
        struct Case { int index; int64_t window; } cases[] = {{2, 6}, {0, 0}, {1, 4}, {3, 7}, {4, -1}, {-1, -1}};
        for (const auto& c : cases) {
            sim::clearJournal();
            FdCapture err(2, b.root / "/close.err");
            closeGOPIndex(c.index);
            auto en = calls("HApi_GOP_GWIN_Enable");
            if (c.window < 0) {
                EXPECT_TRUE(en.empty()) << c.index;
                EXPECT_EQ("E:fbdev_getAvailGwinNum_ByGop the given gopNo is " + std::to_string(c.index) + ",check it!",
                          err.text());
            } else {
                ASSERT_EQ(1u, en.size()) << c.index;
                EXPECT_EQ((std::vector<int64_t>{c.window, 0}), en[0].args);
            }
        }
    });
}

TEST(Fbdev, StretchChecksThePlane) {
    testing_support::inOwnProcess([&] {
        Board b;
        init(b);
        FdCapture err(2, b.root / "/s.err");
        EXPECT_EQ(-1, gfx_GOPStretch(4, 1, 1, 1, 1));
        EXPECT_EQ("E:gfx_GOPStretch was invoked invalid gop=4", err.text());
        EXPECT_EQ(0, gfx_GOPStretch(3, 960, 540, 1920, 1080));
        sim::PlaneView p = sim::plane(3);
        EXPECT_EQ(960, p.hSrc);
        EXPECT_EQ(1920, p.hDst);
        EXPECT_EQ(540, p.vSrc);
        EXPECT_EQ(1080, p.vDst);
        EXPECT_EQ(960, p.stretchW);
        EXPECT_EQ(0, HApi_GOP_GWIN_GetCurrentGOP());
    });
}

TEST(Fbdev, TimingThreadReconfiguresOnChange) {
    testing_support::inOwnProcess([&] {
        BoardSpec spec;
        spec.brantel = 7;
        Board b(spec);
        init(b);
        fbdev_open("", 0);
        // The first pass of the thread applies the timing it finds.
        ASSERT_TRUE(eventually([] { return !calls("HApi_GOP_GWIN_CreateFBFrom3rdSurf").empty(); }));
        ASSERT_TRUE(eventually([] { return !calls("HApi_GOP_IsRegUpdated").empty(); }));
        sim::clearJournal();
        b.setprop("host.panel.timing", "1280x720");
        ASSERT_TRUE(eventually([] { return !calls("HApi_GOP_IsRegUpdated").empty(); }));
        auto stretch = calls("HApi_GOP_GWIN_Set_HSCALE");
        ASSERT_FALSE(stretch.empty());
        EXPECT_EQ((std::vector<int64_t>{0, 1, 1920, 1280}), stretch.back().args);
        EXPECT_EQ(2, sim::plane(0).destination);
        // Flips beside the thread (the thread-sanitizer build checks the sharing).
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(0, pan(i % 2 ? 1080 : 0));
            if (i == 25) b.setprop("host.panel.timing", "1920x1080");
        }
        EXPECT_EQ(0, fbdev_close(fbdev_open("", 0)));
        sim::clearJournal();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(calls("HApi_PNL_GetDstInfo").empty());  // the thread is gone
    });
}

TEST(Fbdev, RegisterLatchWaitIsBounded) {
    testing_support::inOwnProcess([&] {
        BoardSpec spec;
        spec.brantel = 7;
        Board b(spec);
        sim::failCall("HApi_GOP_IsRegUpdated");
        init(b);
        ASSERT_TRUE(eventually([] { return calls("HApi_GOP_IsRegUpdated").size() >= 102; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(102u, calls("HApi_GOP_IsRegUpdated").size());
        fbdev_close(fbdev_open("", 0));
    });
}

TEST(Fbdev, NoTimingThreadForVersion0) {
    testing_support::inOwnProcess([&] {
        Board b;
        init(b);
        sim::clearJournal();
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        EXPECT_TRUE(calls("HApi_PNL_GetDstInfo").empty());
    });
}

TEST(Fbdev, IniChainFailure) {
    testing_support::inOwnProcess([&] {
        Board b;
        std::filesystem::remove(b.root / "/config/panel.ini");
        FdCapture err(2, b.root / "/e.txt");
        EXPECT_EQ(-1, fbdev_init());
        EXPECT_NE(std::string::npos, err.text().find("E:tvini_init: get ini fail!!!\n"));
    });
}

TEST(Fbdev, MissingMemoryMap) {
    testing_support::inOwnProcess([&] {
        Board b;
        std::filesystem::remove(b.root / "/config/mmap.ini");
        EXPECT_EQ(-1, fbdev_init());
        EXPECT_TRUE(calls("HDrv_SYS_GlobalInit").empty());
    });
}

}  // namespace
