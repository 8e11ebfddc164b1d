#include "TestPicture.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "common/BoardPath.h"

namespace mediahost {

namespace {

struct Yuv {
    uint8_t y, u, v;
};
// Eight bars: white, yellow, cyan, green, magenta, red, blue, black.
const Yuv kBars[8] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                      {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};

// 3x5 digits, one row per 3 bits.
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

Yuv to_yuv(int r, int g, int b) {
    const int y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
    const int u = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
    const int v = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
    auto c = [](int x) { return static_cast<uint8_t>(std::clamp(x, 0, 255)); };
    return {c(y), c(u), c(v)};
}

uint8_t blend(uint8_t under, uint8_t over, uint8_t alpha) {
    return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

}  // namespace

TestPicture::TestPicture(int width, int height, bool panel_on_top) : mW(width), mH(height), mPanel(panel_on_top) {}

void TestPicture::reload_panel() {
    const std::string path = board::path("/tmp/panel.png");
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        mHavePanel = false;
        mPanelSize = -1;
        return;
    }
    if (st.st_mtim.tv_sec == mPanelTime.tv_sec && st.st_mtim.tv_nsec == mPanelTime.tv_nsec && st.st_size == mPanelSize)
        return;
    mPanelTime = st.st_mtim;
    mPanelSize = st.st_size;
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    mHavePanel = false;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return;
    image.format = PNG_FORMAT_RGBA;
    // A huge or broken header must not make a huge buffer.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        png_image_free(&image);
        return;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return;
    }
    const int pw = static_cast<int>(image.width);
    const int ph = static_cast<int>(image.height);
    mPy.assign(static_cast<size_t>(mW) * mH, 0);
    mPa.assign(mPy.size(), 0);
    const size_t cw = static_cast<size_t>(mW / 2), ch = static_cast<size_t>(mH / 2);
    mPu.assign(cw * ch, 128);
    mPv.assign(cw * ch, 128);
    mPca.assign(cw * ch, 0);
    for (int y = 0; y < mH; ++y) {
        const int sy = static_cast<int>(static_cast<int64_t>(y) * ph / mH);
        for (int x = 0; x < mW; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x) * pw / mW);
            const uint8_t* p = &rgba[(static_cast<size_t>(sy) * pw + sx) * 4];
            const Yuv c = to_yuv(p[0], p[1], p[2]);
            const size_t at = static_cast<size_t>(y) * mW + x;
            mPy[at] = c.y;
            mPa[at] = p[3];
            if ((x & 1) == 0 && (y & 1) == 0 && x / 2 < static_cast<int>(cw) && y / 2 < static_cast<int>(ch)) {
                const size_t c2 = static_cast<size_t>(y / 2) * cw + x / 2;
                mPu[c2] = c.u;
                mPv[c2] = c.v;
                mPca[c2] = p[3];
            }
        }
    }
    mHavePanel = true;
}

void TestPicture::render(int64_t n, uint8_t* y, int ys, uint8_t* u, int us, uint8_t* v, int vs) {
    const int shift = static_cast<int>((n * 4) % mW);
    for (int r = 0; r < mH; ++r) {
        uint8_t* row = y + static_cast<size_t>(r) * ys;
        for (int x = 0; x < mW; ++x) row[x] = kBars[((x + shift) % mW) * 8 / mW].y;
    }
    for (int r = 0; r < mH / 2; ++r) {
        uint8_t* ur = u + static_cast<size_t>(r) * us;
        uint8_t* vr = v + static_cast<size_t>(r) * vs;
        for (int x = 0; x < mW / 2; ++x) {
            const Yuv& c = kBars[((2 * x + shift) % mW) * 8 / mW];
            ur[x] = c.u;
            vr[x] = c.v;
        }
    }
    // The frame counter, eight digits on a black band at the top left.
    const int cell = std::max(2, mH / 90);
    const int bandH = 7 * cell;
    const int bandW = std::min(mW, 8 * 4 * cell + cell);
    for (int r = 0; r < bandH && r < mH; ++r) memset(y + static_cast<size_t>(r) * ys, 16, bandW);
    for (int r = 0; r < bandH / 2 && r < mH / 2; ++r) {
        memset(u + static_cast<size_t>(r) * us, 128, bandW / 2);
        memset(v + static_cast<size_t>(r) * vs, 128, bandW / 2);
    }
    uint64_t value = static_cast<uint64_t>(n);
    for (int d = 7; d >= 0; --d) {
        const uint8_t* glyph = kDigits[value % 10];
        value /= 10;
        for (int gr = 0; gr < 5; ++gr) {
            for (int gc = 0; gc < 3; ++gc) {
                if (((glyph[gr] >> (2 - gc)) & 1) == 0) continue;
                const int x0 = cell + d * 4 * cell + gc * cell;
                const int y0 = cell + gr * cell;
                for (int yy = y0; yy < y0 + cell && yy < mH; ++yy)
                    for (int xx = x0; xx < x0 + cell && xx < mW; ++xx) y[static_cast<size_t>(yy) * ys + xx] = 235;
            }
        }
    }
    if (!mPanel) return;
    reload_panel();
    if (!mHavePanel) return;
    for (int r = 0; r < mH; ++r) {
        uint8_t* row = y + static_cast<size_t>(r) * ys;
        const size_t at = static_cast<size_t>(r) * mW;
        for (int x = 0; x < mW; ++x) row[x] = blend(row[x], mPy[at + x], mPa[at + x]);
    }
    const int cw = mW / 2;
    for (int r = 0; r < mH / 2; ++r) {
        uint8_t* ur = u + static_cast<size_t>(r) * us;
        uint8_t* vr = v + static_cast<size_t>(r) * vs;
        const size_t at = static_cast<size_t>(r) * cw;
        for (int x = 0; x < cw; ++x) {
            ur[x] = blend(ur[x], mPu[at + x], mPca[at + x]);
            vr[x] = blend(vr[x], mPv[at + x], mPca[at + x]);
        }
    }
}

}  // namespace mediahost
