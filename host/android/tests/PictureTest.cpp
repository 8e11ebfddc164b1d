// The captured picture: the moving pattern with its counter, and the panel picture on top in
// mode 1, read again when the file changes.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <utime.h>

#include <fstream>
#include <vector>

#include "../src/TestPicture.h"
#include "testing/BoardRoot.h"

namespace {

constexpr int W = 320, H = 240;

struct Planes {
    std::vector<uint8_t> y = std::vector<uint8_t>(W * H), u = std::vector<uint8_t>(W * H / 4),
                         v = std::vector<uint8_t>(W * H / 4);
};

Planes render(mediahost::TestPicture& p, int64_t n) {
    Planes f;
    p.render(n, f.y.data(), W, f.u.data(), W / 2, f.v.data(), W / 2);
    return f;
}

bool write_png(const std::string& path, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (size_t k = 0; k < px.size(); k += 4) {
        px[k] = r;
        px[k + 1] = g;
        px[k + 2] = b;
        px[k + 3] = a;
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = size;
    image.height = size;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

// A later modification time, so a rewrite within the same clock tick still counts as a change.
void touch_later(const std::string& path, int seconds) {
    struct stat st;
    stat(path.c_str(), &st);
    utimbuf t{st.st_atime, st.st_mtime + seconds};
    utime(path.c_str(), &t);
}

TEST(Picture, PatternMovesAndCounterCounts) {
    testing_support::ScopedBoardRoot root;
    mediahost::TestPicture p(W, H, false);
    Planes a = render(p, 0), b = render(p, 1), a2 = render(p, 0);
    EXPECT_EQ(a.y, a2.y) << "a frame is a function of its number";
    EXPECT_NE(a.y, b.y);
    // The counter band at the top left differs between frame 0 and 1; the bars below it move.
    bool bandDiffers = false;
    for (int r = 0; r < 14; ++r)
        for (int x = 0; x < 66; ++x) bandDiffers |= a.y[r * W + x] != b.y[r * W + x];
    EXPECT_TRUE(bandDiffers);
}

TEST(Picture, PanelLiesOnTopInModeOneAndIsReadAgainWhenItChanges) {
    testing_support::ScopedBoardRoot root;
    mkdir((root.path() + "/tmp").c_str(), 0755);
    const std::string panel = root.path() + "/tmp/panel.png";
    mediahost::TestPicture withPanel(W, H, true);
    mediahost::TestPicture without(W, H, false);
    const Planes plain = render(without, 5);
    EXPECT_EQ(render(withPanel, 5).y, plain.y) << "no panel file: the pattern alone";

    ASSERT_TRUE(write_png(panel, 255, 0, 0, 255, 32));  // opaque red, scaled up
    Planes red = render(withPanel, 5);
    for (int k : {0, W * H / 2 + W / 2, W * H - 1}) EXPECT_NEAR(red.y[k], 82, 2) << k;
    EXPECT_NEAR(red.v[W * H / 8], 240, 2);
    EXPECT_EQ(render(without, 5).y, plain.y) << "other modes never show the panel";

    ASSERT_TRUE(write_png(panel, 0, 0, 255, 255, 16));  // opaque blue
    touch_later(panel, 5);
    Planes blue = render(withPanel, 5);
    EXPECT_NEAR(blue.y[W * H / 2], 41, 2) << "the new picture";

    ASSERT_TRUE(write_png(panel, 255, 255, 255, 0, 16));  // fully transparent
    touch_later(panel, 10);
    EXPECT_EQ(render(withPanel, 5).y, plain.y);

    std::ofstream(panel, std::ios::trunc) << "not a png";
    touch_later(panel, 15);
    EXPECT_EQ(render(withPanel, 5).y, plain.y) << "a broken file: the pattern alone";
    unlink(panel.c_str());
    EXPECT_EQ(render(withPanel, 5).y, plain.y);
}

}  // namespace
