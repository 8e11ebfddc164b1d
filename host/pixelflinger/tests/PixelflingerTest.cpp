#include "pixelflinger/pixelflinger.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Surface {
    std::vector<uint8_t> px;
    GGLSurface s{};
    Surface(int w, int h, int format, uint8_t fill = 0) : px(static_cast<size_t>(w) * h * 4, fill) {
        s = {sizeof(GGLSurface), static_cast<GGLuint>(w), static_cast<GGLuint>(h), w, px.data(),
             static_cast<GGLubyte>(format), {0, 0, 0}, nullptr};
    }
    uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * s.stride + x) * 4]; }
};

GGLfixed fx(uint8_t c) { return ((c << 8) | c) + 1; }

class Flinger : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, gglInit(&c));
        c->enable(c, GGL_BLEND);
        c->blendFunc(c, GGL_SRC_ALPHA, GGL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override { gglUninit(c); }
    void color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        GGLfixed v[4] = {fx(r), fx(g), fx(b), fx(a)};
        c->color4xv(c, v);
    }
    GGLContext* c = nullptr;
};

TEST_F(Flinger, FillIsClippedToTheDestination) {
    Surface d(4, 3, GGL_PIXEL_FORMAT_RGBA_8888);
    c->colorBuffer(c, &d.s);
    color(10, 20, 30, 255);
    c->recti(c, -5, 1, 100, 100);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            std::vector<uint8_t> want = y >= 1 ? std::vector<uint8_t>{10, 20, 30, 255} : std::vector<uint8_t>{0, 0, 0, 0};
            EXPECT_EQ(want, std::vector<uint8_t>(d.at(x, y), d.at(x, y) + 4)) << x << "," << y;
        }
}

TEST_F(Flinger, BlendRoundsEachByte) {
    // Source over destination with alpha a/255 on every byte, alpha included: the bytes of
    // s*a/255 + d*(255-a)/255 to the nearest (worked out by hand, not with the code's formula).
    struct Case {
        uint8_t s, a, d, want, wantA;
    } cases[] = {
        {200, 254, 100, 200, 253},  // 199.61, 253.40
        {0, 128, 255, 127, 191},    // 127.00, 191.25
        {255, 1, 0, 1, 0},          // 1.00, 0.004
        {77, 0, 33, 33, 33},        // nothing of the source
    };
    for (const auto& k : cases) {
        Surface d(1, 1, GGL_PIXEL_FORMAT_RGBA_8888, k.d);
        c->colorBuffer(c, &d.s);
        color(k.s, k.s, k.s, k.a);
        c->recti(c, 0, 0, 1, 1);
        EXPECT_EQ(k.want, d.at(0, 0)[0]) << int(k.s) << "/" << int(k.a);
        EXPECT_EQ(k.wantA, d.at(0, 0)[3]) << int(k.s) << "/" << int(k.a);
    }
}

TEST_F(Flinger, BlitIsClippedToSourceAndDestination) {
    Surface src(2, 2, GGL_PIXEL_FORMAT_RGBX_8888);
    for (int i = 0; i < 4; ++i) src.px[i * 4] = static_cast<uint8_t>(i + 1), src.px[i * 4 + 3] = 7;
    Surface d(4, 4, GGL_PIXEL_FORMAT_RGBA_8888, 9);
    c->colorBuffer(c, &d.s);
    c->bindTexture(c, &src.s);
    c->enable(c, GGL_TEXTURE_2D);
    // Source (0,0) at destination (3,3): a 4x4 request leaves one pixel in each surface.
    c->texCoord2i(c, 0 - 3, 0 - 3);
    c->recti(c, 3, 3, 7, 7);
    EXPECT_EQ(1, d.at(3, 3)[0]);
    EXPECT_EQ(255, d.at(3, 3)[3]);  // RGBX: opaque
    EXPECT_EQ(9, d.at(2, 3)[0]);
    // Source (1,1) at destination (0,0), 2x2 asked: only the texel inside the source is used.
    c->texCoord2i(c, 1, 1);
    c->recti(c, 0, 0, 2, 2);
    EXPECT_EQ(4, d.at(0, 0)[0]);
    EXPECT_EQ(9, d.at(1, 0)[0]);
    EXPECT_EQ(9, d.at(0, 1)[0]);
}

TEST_F(Flinger, RgbaTextureBlendsWithItsAlpha) {
    Surface src(1, 1, GGL_PIXEL_FORMAT_RGBA_8888);
    src.px = {200, 0, 0, 128};
    src.s.data = src.px.data();
    Surface d(1, 1, GGL_PIXEL_FORMAT_RGBA_8888, 100);
    c->colorBuffer(c, &d.s);
    c->bindTexture(c, &src.s);
    c->enable(c, GGL_TEXTURE_2D);
    c->texCoord2i(c, 0, 0);
    c->recti(c, 0, 0, 1, 1);
    uint32_t a = fx(128);
    EXPECT_EQ((200 * a + 100 * (65536 - a) + 32768) >> 16, d.at(0, 0)[0]);
    EXPECT_EQ((100 * (65536 - a) + 32768) >> 16, d.at(0, 0)[1]);
}

}  // namespace
