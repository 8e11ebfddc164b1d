#include <pixelflinger/pixelflinger.h>

#include "Board.h"
#include "PngWriter.h"
#include "display/minui.h"

namespace {

using display_test::makePng;
using display_test::PngSpec;
using display_test::writeFile;

struct Loaded {
    int rc;
    GGLSurface* s;
    ~Loaded() { free(s); }
};

class Resources : public ::testing::Test {
protected:
    Loaded load(const std::string& bytes) {
        writeFile(root / "/pic.png", bytes);
        gr_surface s = reinterpret_cast<gr_surface>(1);
        int rc = res_create_surface_zelk("/pic.png", &s);
        return {rc, static_cast<GGLSurface*>(s)};
    }
    std::vector<uint8_t> pixels(const GGLSurface* s) {
        return std::vector<uint8_t>(s->data, s->data + s->width * s->height * 4);
    }
    testing_support::ScopedBoardRoot root;
};

TEST_F(Resources, UnsupportedFormats) {
    struct Case { const char* what; int depth, type; size_t bytes; } cases[] = {
        {"gray 8", 8, 0, 4}, {"gray+alpha 8", 8, 4, 8}, {"RGB 16", 16, 2, 24}, {"palette 4-bit", 4, 3, 2},
        {"gray 1-bit", 1, 0, 2},
    };
    for (const auto& c : cases) {
        PngSpec p;
        p.depth = c.depth;
        p.colorType = c.type;
        if (c.type == 3) p.palette = std::string("\x10\x20\x30\x40\x50\x60", 6);
        p.samples.assign(c.bytes, 0);
        Loaded l = load(makePng(p));
        EXPECT_EQ(-7, l.rc) << c.what;
        EXPECT_EQ(nullptr, l.s) << c.what;
    }
}

TEST_F(Resources, RgbIsWidenedAndRgbaMadeOpaque) {
    PngSpec rgb;
    rgb.samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Loaded a = load(makePng(rgb));
    ASSERT_EQ(0, a.rc);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}), pixels(a.s));
    EXPECT_EQ(int(sizeof(GGLSurface)), a.s->version);
    EXPECT_EQ(2u, a.s->width);
    EXPECT_EQ(2u, a.s->height);
    EXPECT_EQ(2, a.s->stride);
    EXPECT_EQ(GGL_PIXEL_FORMAT_RGBX_8888, a.s->format);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a.s) + sizeof(GGLSurface), a.s->data);
    EXPECT_EQ(2u, gr_get_width(a.s));
    EXPECT_EQ(2u, gr_get_height(a.s));

    PngSpec rgba;
    rgba.colorType = 6;
    rgba.samples = {1, 2, 3, 0, 4, 5, 6, 7, 7, 8, 9, 128, 10, 11, 12, 255};
    Loaded b = load(makePng(rgba));
    ASSERT_EQ(0, b.rc);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}), pixels(b.s));
}

TEST_F(Resources, PaletteAndTransparency) {
    PngSpec pal;
    pal.colorType = 3;
    pal.palette = std::string("\x10\x20\x30\x40\x50\x60", 6);
    pal.samples = {0, 1, 1, 0};
    Loaded a = load(makePng(pal));
    ASSERT_EQ(0, a.rc);
    EXPECT_EQ((std::vector<uint8_t>{16, 32, 48, 255, 64, 80, 96, 255, 64, 80, 96, 255, 16, 32, 48, 255}), pixels(a.s));

    pal.trns = std::string("\x00\x80", 2);
    Loaded b = load(makePng(pal));
    ASSERT_EQ(0, b.rc);
    EXPECT_EQ((std::vector<uint8_t>{16, 32, 48, 0, 64, 80, 96, 128, 64, 80, 96, 128, 16, 32, 48, 0}), pixels(b.s));

    // RGB with a transparent colour: four bytes come out, the colour's alpha 0.
    PngSpec rgb;
    rgb.samples = {1, 2, 3, 4, 5, 6, 1, 2, 3, 9, 9, 9};
    rgb.trns = std::string("\x00\x01\x00\x02\x00\x03", 6);
    Loaded c = load(makePng(rgb));
    ASSERT_EQ(0, c.rc);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 255, 1, 2, 3, 0, 9, 9, 9, 255}), pixels(c.s));
}

TEST_F(Resources, OtherChunksChangeNothing) {
    // Text, gamma, significant bits and background before the pixels; a text chunk stating 1.5 GB
    // in a file of a few bytes fails as a truncated file.
    PngSpec pal;
    pal.colorType = 3;
    pal.palette = std::string("\x10\x20\x30\x40\x50\x60", 6);
    pal.trns = std::string("\x00\x80", 2);
    pal.samples = {0, 1, 1, 0};
    std::string plain = makePng(pal);
    std::string extra;
    display_test::chunk(extra, "tEXt", std::string("Title\0status", 12));
    display_test::chunk(extra, "gAMA", std::string("\x00\x00\xb1\x8f", 4));
    display_test::chunk(extra, "sBIT", std::string("\x04\x04\x04", 3));
    std::string withChunks = plain;
    withChunks.insert(33, extra);  // after the signature and IHDR
    Loaded a = load(withChunks);
    ASSERT_EQ(0, a.rc);
    EXPECT_EQ((std::vector<uint8_t>{16, 32, 48, 0, 64, 80, 96, 128, 64, 80, 96, 128, 16, 32, 48, 0}), pixels(a.s));

    std::string huge = plain.substr(0, 33) + std::string("\x5e\x5e\x5e\x5ezTXtkey\0\0", 12);
    Loaded b = load(huge);
    EXPECT_EQ(-6, b.rc);
    EXPECT_EQ(nullptr, b.s);
}

TEST_F(Resources, InterlacedPicture) {
    PngSpec p;
    p.width = 9;
    p.height = 9;
    p.interlaced = true;
    for (int i = 0; i < 81; ++i) p.samples.insert(p.samples.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(255 - i)});
    Loaded l = load(makePng(p));
    ASSERT_EQ(0, l.rc);
    std::vector<uint8_t> want;
    for (int i = 0; i < 81; ++i) want.insert(want.end(), {uint8_t(i), uint8_t(i * 2), uint8_t(255 - i), 255});
    EXPECT_EQ(want, pixels(l.s));
}

TEST_F(Resources, BrokenAndMissingFiles) {
    PngSpec p;
    p.width = p.height = 16;
    for (int i = 0; i < 16 * 16 * 3; ++i) p.samples.push_back(uint8_t(i * 7));
    std::string png = makePng(p);
    Loaded t = load(png.substr(0, png.size() - 30));
    EXPECT_EQ(-6, t.rc);
    EXPECT_EQ(nullptr, t.s);
    Loaded g = load("not a png at all, just text");
    EXPECT_EQ(-6, g.rc);

    gr_surface s = reinterpret_cast<gr_surface>(1);
    EXPECT_EQ(-1, res_create_surface_zelk("/none.png", &s));
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(-1, res_create_surface_zelk(nullptr, &s));
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(0u, gr_get_width(nullptr));
    EXPECT_EQ(0u, gr_get_height(nullptr));
}

TEST_F(Resources, OversizedPicturesAreRefusedBeforeAllocating) {
    struct Case { uint32_t w, h; int rc; } cases[] = {{100000, 100000, -8}, {16385, 1, -8}, {1, 16385, -8}, {16384, 1, 0}};
    for (const auto& c : cases) {
        PngSpec p;
        p.width = c.w;
        p.height = c.h;
        // Rows only for the size that is read; the others fail on the header alone.
        if (c.rc == 0) p.samples.assign(static_cast<size_t>(c.w) * c.h * 3, 0x55);
        Loaded l = load(makePng(p));
        EXPECT_EQ(c.rc, l.rc) << c.w << "x" << c.h;
        if (c.rc == 0) {
            ASSERT_NE(nullptr, l.s);
            EXPECT_EQ(0x55, l.s->data[16383 * 4]);
        }
    }
}

}  // namespace
