// The picture the camera stand-in captures: a moving test pattern with a frame counter, and in
// mode 1 the panel picture on top.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace mediahost {

class TestPicture {
public:
    TestPicture(int width, int height, bool panel_on_top);
    // Fills the three planes of a YUV 4:2:0 picture (strides as given) for frame `n`.
    void render(int64_t n, uint8_t* y, int ys, uint8_t* u, int us, uint8_t* v, int vs);

private:
    void reload_panel();  // when the panel file changed since the last look
    int mW;
    int mH;
    bool mPanel;
    // The panel scaled to the picture: Y, alpha per pixel; U, V per 2x2 block.
    std::vector<uint8_t> mPy, mPa, mPu, mPv, mPca;
    timespec mPanelTime{0, 0};
    off_t mPanelSize = -1;
    bool mHavePanel = false;
};

}  // namespace mediahost
