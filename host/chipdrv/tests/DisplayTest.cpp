/*
 * Checks the display, panel and serial flash calls against the simulator behind chipdrv::sim, by
 * return value and by the picture it composes. The fixture resets the simulator around each test
 * and sets a 64x32 panel. The drawing tests fill mapped memory, create an FB over it, map the FB
 * to a window and enable that window, in this order. They then read the composed panel back from a
 * PNG under the board root. Failures are forced for a limited number of calls, so that the next
 * call can be seen to work again.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "chipdrv/HApiGop.h"
#include "chipdrv/HDrvSys.h"
#include "chipdrv/HvOS.h"
#include "chipdrv/Sim.h"
#include "cutils/properties.h"
#include "testing/BoardRoot.h"

namespace sim = chipdrv::sim;

namespace {

// Tightly packed 8-bit RGB rows. A failed read leaves it 0x0 with no bytes, and at() checks no
// bounds, so x and y must lie inside the picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<int> at(int x, int y) const {
        // At width 64, pixel (31, 15) starts at byte (15 * 64 + 31) * 3 = 2973.
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

Picture readPng(const std::string& path) {
    Picture pic;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    // Set after the header is read, which fills in the file's own format, and before the size is
    // taken: PNG_IMAGE_SIZE and the final read both go by this field.
    image.format = PNG_FORMAT_RGB;
    pic.width = static_cast<int>(image.width);
    pic.height = static_cast<int>(image.height);
    pic.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) pic = Picture();
    return pic;
}

class ChipdrvDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        sim::reset();
        // The picture size and the first timing checks below rest on these numbers.
        ASSERT_EQ(0, property_set("host.panel.timing", "64x32"));
    }
    void TearDown() override { sim::reset(); }
    // A w x h object of one colour (bytes R, G, B, A) in mapped memory at `pa`.
    uint8_t object(uint64_t pa, uint16_t w, uint16_t h, std::vector<uint8_t> rgba) {
        // 64 KiB is mapped, so w * h may be at most 16384 pixels. EXPECT is used because gtest's
        // ASSERT macros return without a value, which a function returning an id cannot do.
        EXPECT_TRUE(HvOS_HPool_Mapping(0, pa, 0x10000, true));
        auto* p = static_cast<uint8_t*>(HvOS_PA2KSEG1(pa));
        for (int i = 0; i < w * h; ++i) memcpy(p + i * 4, rgba.data(), 4);
        uint8_t id = HApi_GOP_GWIN_GetFreeFBID();
        // The FB address is 32 bits wide, so `pa` must lie below 4 GiB.
        EXPECT_EQ(1, HApi_GOP_GWIN_CreateFBbyStaticAddr(id, 0, 0, w, h, E_GOP_COLOR_ABGR8888, static_cast<uint32_t>(pa)));
        return id;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it spans both resets.
    testing_support::ScopedBoardRoot root;
};

// These calls return 1 on success and 0 on failure. The first ids refused are 8 for windows, 32
// for FBs and 4 for planes; 32 also comes back as the FB of an unknown window.
TEST_F(ChipdrvDisplay, UnknownIdsFail) {
    GOP_GwinInfo info{};
    // Starts non-zero so that the check below shows the refused flip wrote 0.
    uint16_t queue = 2;
    EXPECT_EQ(0, HApi_GOP_GWIN_Enable(8, true));
    EXPECT_EQ(0, HApi_GOP_GWIN_GetWinInfo(200, &info));
    EXPECT_EQ(0, HApi_GOP_GWIN_SetWinInfo(8, &info));
    EXPECT_EQ(0, HApi_GOP_GWIN_MapFB2Win(32, 0));
    EXPECT_EQ(0, HApi_GOP_GWIN_MapFB2Win(3, 0));  // not created
    EXPECT_EQ(0, HApi_GOP_GWIN_DeleteFB(3));
    EXPECT_EQ(0, HApi_GOP_GWIN_CreateFBbyStaticAddr(32, 0, 0, 8, 8, 31, 0));
    EXPECT_EQ(0, HApi_GOP_GWIN_SwitchGOP(4));
    EXPECT_EQ(0, HApi_GOP_GWIN_GetGwinNum(4));
    EXPECT_EQ(0, HApi_GOP_GWIN_SetGOPDst(4, E_GOP_DST_OP0));
    EXPECT_EQ(0, HApi_GOP_MIUSel(0, 2));
    EXPECT_EQ(0, HApi_GOP_Switch_GWIN_2_FB_BY_ADDR(8, 0x1000, 1, &queue));
    EXPECT_EQ(0, queue);
    EXPECT_EQ(32, HApi_GOP_GWIN_GetFBfromGWIN(200));
    EXPECT_EQ(4, HApi_GOP_GWIN_GetMaxGOPNum());
    EXPECT_EQ(8, sim::windowCount());
    // Two planes with 4 and 2 windows leave ids 0 to 5, so 6 becomes the first unknown window.
    sim::setGwinCounts({4, 2});
    EXPECT_EQ(2, sim::planeCount());
    EXPECT_EQ(2, HApi_GOP_GWIN_GetGwinNum(1));
    EXPECT_EQ(0, HApi_GOP_GWIN_Enable(6, true));
}

TEST_F(ChipdrvDisplay, FlipQueueAndFaults) {
    uint8_t id = object(0x100000, 8, 8, {1, 2, 3, 255});
    ASSERT_EQ(1, HApi_GOP_GWIN_MapFB2Win(id, 1));
    uint16_t tag = HApi_GFX_GetNextTAGID(true);
    EXPECT_EQ(tag + 1, HApi_GFX_GetNextTAGID(true));
    uint16_t queue = 2;
    EXPECT_EQ(1, HApi_GOP_Switch_GWIN_2_FB_BY_ADDR(1, 0x100100, tag, &queue));
    EXPECT_EQ(2, queue);
    EXPECT_EQ(0x100100u, sim::window(1).address);
    // The forced failure covers one flip: the same call succeeds when repeated below.
    sim::setFlipResult(0, 0, 1);
    EXPECT_EQ(0, HApi_GOP_Switch_GWIN_2_FB_BY_ADDR(1, 0x100200, tag, &queue));
    EXPECT_EQ(0, queue);
    EXPECT_EQ(0x100100u, sim::window(1).address);  // a failed flip shows nothing new
    queue = 2;
    EXPECT_EQ(1, HApi_GOP_Switch_GWIN_2_FB_BY_ADDR(1, 0x100200, tag, &queue));
    sim::failCall("HApi_GOP_IsRegUpdated", sim::kAnyCode, 1);
    EXPECT_FALSE(HApi_GOP_IsRegUpdated(0));
    EXPECT_TRUE(HApi_GOP_IsRegUpdated(0));
    // No fault is pending here; plane 4 does not exist.
    EXPECT_FALSE(HApi_GOP_IsRegUpdated(4));
    sim::failCall("HApi_GOP_GWIN_GetWinInfo", sim::kAnyCode, 1);
    GOP_GwinInfo info{};
    EXPECT_EQ(0, HApi_GOP_GWIN_GetWinInfo(1, &info));
    EXPECT_EQ(1, HApi_GOP_GWIN_GetWinInfo(1, &info));
    // The flip that succeeded on the second try is the one reported.
    EXPECT_EQ(0x100200u, info.u32DRAMRBlkStart);
    // The row size is in bytes: 8 pixels of 4 bytes.
    EXPECT_EQ(32u, info.u16RBlkHRblkSize);
}

TEST_F(ChipdrvDisplay, PanelTimingFromProperty) {
    HApi_PNL_DST_DispInfo info{};
    ASSERT_TRUE(HApi_PNL_GetDstInfo(&info, sizeof(info)));
    // DEHEND and DEVEND are the last active positions, hence the + 1 to get a size.
    EXPECT_EQ(64u, info.DEHEND + 1 - info.DEHST);
    EXPECT_EQ(32u, info.DEVEND + 1 - info.DEVST);
    ASSERT_EQ(0, property_set("host.panel.timing", "junk"));
    ASSERT_TRUE(HApi_PNL_GetDstInfo(&info, sizeof(info)));
    // An unreadable value falls back to a default timing instead of failing the call. The new
    // property takes effect without a reset.
    EXPECT_EQ(1919u, info.DEHEND);
    HApi_OSDC_DST_DispInfo oc{};
    EXPECT_FALSE(HApi_XC_OSDC_GetDstInfo(&oc, sizeof(oc)));  // version field not set
    oc.u32Version = 1;
    EXPECT_TRUE(HApi_XC_OSDC_GetDstInfo(&oc, sizeof(oc)));
}

TEST_F(ChipdrvDisplay, CompositorShowsEnabledWindowsInPlaneOrder) {
    // Plane 0: an 8x4 red object stretched 4x to 32x16; plane 1 (window 4): a 4x4 half-transparent
    // white object at its origin, over it.
    uint8_t red = object(0x200000, 8, 4, {200, 0, 0, 255});
    uint8_t white = object(0x300000, 4, 4, {255, 255, 255, 128});
    ASSERT_EQ(1, HApi_GOP_GWIN_MapFB2Win(red, 0));
    ASSERT_EQ(1, HApi_GOP_GWIN_MapFB2Win(white, 4));
    ASSERT_EQ(1, HApi_GOP_GWIN_SwitchGOP(0));
    // The scale calls name no window or plane; they act on the plane chosen by SwitchGOP just
    // before, so plane 1 keeps its 4x4 size.
    ASSERT_EQ(1, HApi_GOP_GWIN_Set_HSCALE(true, 8, 32));
    ASSERT_EQ(1, HApi_GOP_GWIN_Set_VSCALE(true, 4, 16));
    ASSERT_EQ(1, HApi_GOP_GWIN_Enable(0, true));
    // Taken after the first enable, so that just the second one is counted.
    uint64_t before = sim::compositions();
    ASSERT_EQ(1, HApi_GOP_GWIN_Enable(4, true));
    EXPECT_EQ(before + 1, sim::compositions());
    Picture p = readPng(root / "/tmp/panel.png");
    ASSERT_EQ(64, p.width);
    ASSERT_EQ(32, p.height);
    // The + 127 rounds to nearest. Red gives (32640 + 25400 + 127) / 255 = 228; green and blue
    // have 0 beneath them and give (32640 + 127) / 255 = 128.
    int mix = (255 * 128 + 200 * 127 + 127) / 255, over = (255 * 128 + 127) / 255;
    EXPECT_EQ((std::vector<int>{mix, over, over}), p.at(0, 0));
    EXPECT_EQ((std::vector<int>{200, 0, 0}), p.at(4, 0));
    // The last pixel of the 32x16 area; the next two checks step one column and one row outside
    // it.
    EXPECT_EQ((std::vector<int>{200, 0, 0}), p.at(31, 15));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), p.at(32, 15));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), p.at(31, 16));
    // Disabling the lower window leaves the upper one over black.
    ASSERT_EQ(1, HApi_GOP_GWIN_Enable(0, false));
    p = readPng(root / "/tmp/panel.png");
    EXPECT_EQ((std::vector<int>{over, over, over}), p.at(0, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), p.at(4, 0));
}

TEST_F(ChipdrvDisplay, CompositorMirrorsAndIgnoresMemoryPastTheSpace) {
    uint64_t pa = 0x400000;
    ASSERT_TRUE(HvOS_HPool_Mapping(0, pa, 0x1000, true));
    auto* px = static_cast<uint8_t*>(HvOS_PA2KSEG1(pa));
    const uint8_t left[4] = {10, 20, 30, 255}, right[4] = {40, 50, 60, 255};
    memcpy(px, left, 4);
    memcpy(px + 4, right, 4);
    uint8_t id = HApi_GOP_GWIN_GetFreeFBID();
    ASSERT_EQ(1, HApi_GOP_GWIN_CreateFBbyStaticAddr(id, 0, 0, 2, 1, E_GOP_COLOR_ABGR8888, static_cast<uint32_t>(pa)));
    ASSERT_EQ(1, HApi_GOP_GWIN_MapFB2Win(id, 0));
    ASSERT_EQ(1, HApi_GOP_GWIN_SetHMirror(true));
    ASSERT_EQ(1, HApi_GOP_GWIN_Enable(0, true));
    Picture p = readPng(root / "/tmp/panel.png");
    EXPECT_EQ((std::vector<int>{40, 50, 60}), p.at(0, 0));
    EXPECT_EQ((std::vector<int>{10, 20, 30}), p.at(1, 0));
    // A window whose memory would run past the 4 GiB space shows nothing (and reads nothing).
    GOP_GwinInfo info{};
    ASSERT_EQ(1, HApi_GOP_GWIN_GetWinInfo(0, &info));
    // 16 bytes remain below 4 GiB. A row of 2 pixels takes 8 bytes, so four rows would need 32.
    info.u32DRAMRBlkStart = 0xFFFFFFF0u;
    info.u16DispVPixelEnd = 4;
    // The call accepts such a window; it is the composition that leaves it out.
    ASSERT_EQ(1, HApi_GOP_GWIN_SetWinInfo(0, &info));
    p = readPng(root / "/tmp/panel.png");
    EXPECT_EQ((std::vector<int>{0, 0, 0}), p.at(0, 0));
}

TEST_F(ChipdrvDisplay, SerialFlashIsTheBoardFile) {
    EXPECT_EQ(nullptr, HDrv_SERFLASH_GetInfo());
    uint8_t buf[4] = {0};
    EXPECT_EQ(0, HDrv_FLASH_Read(0, 4, buf));
    FILE* f = fopen((root / "/dev/spiflash").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite("abcdefgh", 1, 8, f);
    // Closing flushes the buffered bytes, which the size and read checks below need.
    fclose(f);
    const HDrv_SERFLASH_Info* info = HDrv_SERFLASH_GetInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(8u, info->u32TotalSize);
    EXPECT_EQ(1, HDrv_FLASH_Read(4, 4, buf));
    EXPECT_EQ(0, memcmp(buf, "efgh", 4));
    // Bytes 6 to 9 of an 8-byte flash: the read is refused, not shortened.
    EXPECT_EQ(0, HDrv_FLASH_Read(6, 4, buf));  // past the end
    EXPECT_FALSE(HDrv_SERFLASH_Read(0, 4, nullptr));
    sim::failCall("HDrv_SERFLASH_Read", sim::kAnyCode, 1);
    EXPECT_FALSE(HDrv_SERFLASH_Read(0, 4, buf));
    EXPECT_TRUE(HDrv_SERFLASH_Read(0, 4, buf));
    auto reads = sim::journal("HDrv_SERFLASH_Read");
    // The journal holds refused and forced-to-fail calls too: the null buffer, the injected fault
    // and the success make three. The last entry is therefore the successful one.
    ASSERT_EQ(3u, reads.size());
    EXPECT_EQ((std::vector<int64_t>{0, 4}), reads[2].args);
    EXPECT_EQ(1, reads[2].result);
}

}  // namespace
