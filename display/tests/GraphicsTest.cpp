#include <linux/fb.h>

#include "Board.h"
#include "PngWriter.h"
#include "display/fbdev.h"
#include "display/minui.h"
#include "testing/OwnProcess.h"

namespace {

using display_test::Board;
using display_test::BoardSpec;
using display_test::calls;
using testing_support::FdCapture;
namespace sim = chipdrv::sim;

const uint64_t kFrame = 0x10000000;
const uint64_t kPage = 7680ull * 1080;

struct Started {
    int rc;
    std::string out, err;
};

Started start(Board& b) {
    FdCapture err(2, b.root / "/gr.err");
    FdCapture out(1, b.root / "/gr.out");
    int rc = gr_init();
    return {rc, out.text(), err.text()};
}

const uint8_t* pixel(uint64_t page, int x, int y) { return sim::physical(kFrame + page * kPage + (y * 1920ull + x) * 4); }

std::vector<int> rgba(const uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }

TEST(Graphics, InitAndTwoFlipsToPageOne) {
    testing_support::inOwnProcess([&] {
        Board b;
        Started s = start(b);
        ASSERT_EQ(0, s.rc) << s.err;
        EXPECT_NE(std::string::npos, s.out.find("framebuffer: fd "));
        EXPECT_NE(std::string::npos, s.out.find(" (1920 x 1080)\n"));
        // The emulated descriptor refuses the blanking request twice.
        EXPECT_EQ(2u, [&] {
            size_t n = 0;
            for (size_t at = 0; (at = s.err.find("ioctl(): blank: ", at)) != std::string::npos; ++at) ++n;
            return n;
        }());
        EXPECT_EQ(1920, gr_fb_width());
        EXPECT_EQ(1080, gr_fb_height());
        // The first pan of gr_init shows page 0.
        auto flips = calls("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR");
        ASSERT_FALSE(flips.empty());
        EXPECT_EQ(int64_t(kFrame), flips.back().args[1]);

        for (int round = 0; round < 2; ++round) {
            sim::clearJournal();
            gr_color(0, 0, 0, 255);
            gr_fill(0, 0, 1920, 1080);
            gr_color(200, 100, 50, 255);
            gr_fill(10 + round, 20, 30, 40);  // right and bottom edges are exclusive
            gr_flip_at();
            flips = calls("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR");
            ASSERT_EQ(1u, flips.size()) << round;
            EXPECT_EQ(int64_t(kFrame + kPage), flips[0].args[1]) << round;
            EXPECT_EQ((std::vector<int>{200, 100, 50, 255}), rgba(pixel(1, 10 + round, 20)));
            EXPECT_EQ((std::vector<int>{200, 100, 50, 255}), rgba(pixel(1, 29, 39)));
            EXPECT_EQ((std::vector<int>{0, 0, 0, 255}), rgba(pixel(1, 30, 39)));
            EXPECT_EQ((std::vector<int>{0, 0, 0, 255}), rgba(pixel(1, 29, 40)));
            EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), rgba(pixel(0, 15, 25)));  // page 0 untouched
        }
        gr_exit();
    });
}

TEST(Graphics, ColourAndBlending) {
    testing_support::inOwnProcess([&] {
        Board b;
        ASSERT_EQ(0, start(b).rc);
        gr_color(255, 255, 255, 255);
        gr_fill(0, 0, 4, 1);
        gr_color(0, 0, 0, 254);  // alpha 65279 in 16.16
        gr_fill(0, 0, 2, 1);
        gr_color(0, 0, 0, 0);  // alpha 1: almost nothing
        gr_fill(2, 0, 3, 1);
        gr_flip_at();
        uint32_t a = 65279;
        int blended = static_cast<int>((255ull * (65536 - a) + 32768) >> 16);
        EXPECT_EQ((std::vector<int>{blended, blended, blended, static_cast<int>((254ull * a + 255ull * (65536 - a) + 32768) >> 16)}),
                  rgba(pixel(1, 0, 0)));
        EXPECT_EQ(255, pixel(1, 2, 0)[0]);
        EXPECT_EQ(255, pixel(1, 3, 0)[0]);
        gr_exit();
    });
}

TEST(Graphics, BlitPicture) {
    testing_support::inOwnProcess([&] {
        Board b;
        display_test::PngSpec p;
        p.width = 3;
        p.height = 2;
        p.samples = {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33, 14, 24, 34, 15, 25, 35};
        display_test::writeFile(b.root / "/pic.png", display_test::makePng(p));
        gr_surface pic = nullptr;
        ASSERT_EQ(0, res_create_surface_zelk("/pic.png", &pic));
        ASSERT_EQ(0, start(b).rc);
        gr_blit(pic, 1, 0, 2, 2, 100, 50);  // the right 2x2 block
        gr_blit(pic, 0, 0, 3, 2, 1918, 1079);  // clipped by the screen's edge
        gr_blit(nullptr, 0, 0, 3, 2, 0, 0);
        gr_flip_at();
        EXPECT_EQ((std::vector<int>{11, 21, 31, 255}), rgba(pixel(1, 100, 50)));
        EXPECT_EQ((std::vector<int>{15, 25, 35, 255}), rgba(pixel(1, 101, 51)));
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), rgba(pixel(1, 102, 50)));
        EXPECT_EQ((std::vector<int>{11, 21, 31, 255}), rgba(pixel(1, 1919, 1079)));
        gr_exit();
        free(pic);
    });
}

TEST(Graphics, OnePageMemoryFlipsPageZero) {
    testing_support::inOwnProcess([&] {
        BoardSpec spec;
        spec.frameMemory = 12u << 20;
        Board b(spec);
        ASSERT_EQ(0, start(b).rc);
        uint8_t* after = sim::physical(kFrame + (12u << 20));
        after[0] = 0x5A;
        sim::clearJournal();
        gr_color(1, 2, 3, 255);
        gr_fill(0, 0, 1920, 1080);
        FdCapture err(2, b.root / "/flip.err");
        gr_flip_at();
        EXPECT_EQ("", err.text());
        auto flips = calls("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR");
        ASSERT_EQ(1u, flips.size());
        EXPECT_EQ(int64_t(kFrame), flips[0].args[1]);
        EXPECT_EQ((std::vector<int>{1, 2, 3, 255}), rgba(pixel(0, 1919, 1079)));
        EXPECT_EQ(0x5A, after[0]);  // nothing written past the frame memory
        gr_exit();
    });
}

TEST(Graphics, FailedMappingFailsInitAndDrawsNothing) {
    testing_support::inOwnProcess([&] {
        Board b;
        sim::failCall("HvOS_HPool_Mapping");
        Started s = start(b);
        EXPECT_EQ(-1, s.rc);
        EXPECT_NE(std::string::npos, s.err.find("failed to mmap framebuffer: ")) << s.err;
        sim::clearJournal();
        gr_color(255, 0, 0, 255);
        gr_fill(0, 0, 10, 10);
        gr_blit(nullptr, 0, 0, 1, 1, 0, 0);
        gr_flip_at();
        EXPECT_TRUE(calls("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR").empty());
    });
}

TEST(Graphics, FailedIniChainFailsAtMmap) {
    testing_support::inOwnProcess([&] {
        Board b;
        std::filesystem::remove(b.root / "/config/sys.ini");
        Started s = start(b);
        EXPECT_EQ(-1, s.rc);
        EXPECT_NE(std::string::npos, s.err.find("failed to mmap framebuffer")) << s.err;
    });
}

}  // namespace
