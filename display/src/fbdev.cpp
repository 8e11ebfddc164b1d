/*
 * Emulates a framebuffer device inside the process: open, mmap and ioctl are answered from shared
 * records, and a pan request becomes a page switch of the SoC's graphics window. fbdev_init maps
 * memory, reads the ini chain and sets up the plane. A flip holds gFrcDest_mutex while it stores
 * the page address, applies a changed region, moves the window to the page and updates the crop
 * mode. A background thread watches the output timing under the same lock and reconfigures the
 * plane when it changes; closing stops that thread before the record it uses is freed.
 */
#include "display/fbdev.h"

#include <chipdrv/HDrvSys.h>
#include <cutils/properties.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "FbdevState.h"
#include "common/BoardPath.h"
#include "hutils/mmap.h"
#include "hutils/tvini.h"

namespace fbdev {

int fake_fd = -100;
fb_var_screeninfo fb_vinfo;
fb_fix_screeninfo fb_finfo;
void* fb_mem_mapped = nullptr;
uint32_t curFBPhysicAddr = 0;
int gop_and = 0, gwin = 0, gfmt = E_GOP_COLOR_ABGR8888;
uint8_t u8MainFbId, u8SubFbId, u8AndroidFbId;
Region req_OSDRegion, cur_OSDRegion;
TimingInfo cur_OPTiming, pre_OPTimingInfo;
int andGOPdest = -1;
bool bOSDRegionChanged = false, bNeedMonitorTiming = false, bEnableCropUiFeature = false;
uint32_t u32CropUiAddrOffset = 0;
int bPreUserCropUiEnable = 0;
int gSafeFbQueueCnt = 1;
AndroidFRCPropertyInfo* qpAndroidFRCPropInfo = nullptr;
std::mutex gFrcDest_mutex;
int g_fbdev_displaymode = 0;
int brantelVsersion = 0;
int panelWidth = 1920, panelHeight = 1080;

namespace {

std::thread timingThread;
// Guards stopTiming alone. The condition variable lets a close cut the thread's 16 ms pause short.
std::mutex stopLock;
std::condition_variable stopWake;
bool stopTiming = false;

// A missing or empty property gives the default; text that is not a number gives 0.
int propertyInt(const char* name, int def) {
    char v[PROPERTY_VALUE_MAX];
    return property_get(name, v, "") > 0 ? atoi(v) : def;
}

// The position is not compared, so a request that differs only in x or y does not count as a
// change.
bool sameSize(const Region& a, const Region& b) { return a.width == b.width && a.height == b.height; }

void ConfigureGopGwin(int mode, uint32_t addr) {
    if (mode != 0) return;
    // The driver's maximum buffer number doubles as the id for "no buffer".
    uint8_t none = HApi_GOP_GWIN_GetMax32FBNum();
    if (u8SubFbId != none) {
        HApi_GOP_GWIN_DeleteFB(u8SubFbId);
        u8SubFbId = none;
    }
    uint8_t previous = HApi_GOP_GWIN_GetFBfromGWIN(static_cast<uint8_t>(gwin));
    uint8_t created = none;
    if (HApi_GOP_GWIN_CreateFBFrom3rdSurf(static_cast<uint16_t>(cur_OSDRegion.width),
                                          static_cast<uint16_t>(cur_OSDRegion.height), static_cast<uint16_t>(gfmt),
                                          addr, static_cast<uint16_t>(fb_finfo.line_length), &created) == 1) {
        // If creation fails, u8MainFbId keeps its old id and that buffer is mapped again. The
        // previous buffer is deleted after the new one is mapped, and only when the two differ, so
        // the window is not left on a deleted buffer.
        u8MainFbId = created;
    }
    HApi_GOP_GWIN_MapFB2Win(u8MainFbId, static_cast<uint8_t>(gwin));
    if (previous != none && previous != u8MainFbId) HApi_GOP_GWIN_DeleteFB(previous);
    HApi_GOP_Set3DOSDMode(static_cast<uint8_t>(gwin), u8MainFbId, none, 0);
    if (!bNeedMonitorTiming) {
        // Without timing monitoring the frame is stretched to the fixed panel size; the other
        // branch stretches the current region to the measured output size.
        gfx_GOPStretch(static_cast<uint8_t>(gop_and), static_cast<uint16_t>(fb_vinfo.xres),
                       static_cast<uint16_t>(fb_vinfo.yres), static_cast<uint16_t>(panelWidth),
                       static_cast<uint16_t>(panelHeight));
        HApi_GOP_GWIN_MapFB2Win(u8MainFbId, static_cast<uint8_t>(gwin));
    } else {
        HApi_GOP_Set3DOSDMode(static_cast<uint8_t>(gwin), u8MainFbId, none, 0);
        if (qpAndroidFRCPropInfo) {
            qpAndroidFRCPropInfo->u8LSideFBID = qpAndroidFRCPropInfo->u8RSideFBID = u8MainFbId;
            qpAndroidFRCPropInfo->u8LSideGOPNum = qpAndroidFRCPropInfo->u8RSideGOPNum = static_cast<uint8_t>(gop_and);
            qpAndroidFRCPropInfo->u8LSideGwinID = qpAndroidFRCPropInfo->u8RSideGwinID = static_cast<uint8_t>(gwin);
        }
        UpdateAndroidWinInfo();
    }
}

// Called with gFrcDest_mutex held.
void SetAndroidGOPDest() {
    TimingInfo now{};
    getCurOPTiming(&now.width, &now.height);
    bool changed = now.width != pre_OPTimingInfo.width || now.height != pre_OPTimingInfo.height;
    // The timing thread comes here about every 16 ms, and the steps below switch the window off,
    // so they run only for a new output size or a changed region.
    if (!changed && !bOSDRegionChanged) return;
    if (changed) pre_OPTimingInfo = now;
    // Set before ConfigureGopGwin, which can reach UpdateAndroidWinInfo and its stretch to this
    // size.
    cur_OPTiming = now;
    // The selected GOP is driver-wide state, so it is remembered here and put back at the end.
    uint8_t remembered = HApi_GOP_GWIN_GetCurrentGOP();
    HApi_GOP_GWIN_Enable(static_cast<uint8_t>(gwin), false);
    HApi_GOP_GWIN_SetBnkForceWrite(static_cast<uint8_t>(gop_and), true);
    HApi_GOP_GWIN_SwitchGOP(static_cast<uint8_t>(gop_and));
    HApi_GOP_GWIN_UpdateRegOnceEx(false, false);
    HApi_GOP_GWIN_UpdateRegOnceEx(true, false);
    HApi_GOP_GWIN_SetGOPDst(static_cast<uint8_t>(gop_and), E_GOP_DST_OP0);
    if (qpAndroidFRCPropInfo) qpAndroidFRCPropInfo->eGOPDst = E_GOP_DST_OP0;
    ConfigureGopGwin(g_fbdev_displaymode, curFBPhysicAddr);
    // The window went off above and comes back only if the output can hold the region: 1920x1080
    // shows on 3840x2160 but stays dark on 1280x720.
    if (now.width >= cur_OSDRegion.width && now.height >= cur_OSDRegion.height)
        HApi_GOP_GWIN_Enable(static_cast<uint8_t>(gwin), true);
    property_set("halvo.desk-enable-hwcursor", "1");
    HApi_GOP_GWIN_SwitchGOP(static_cast<uint8_t>(gop_and));
    HApi_GOP_GWIN_UpdateRegOnceEx(false, false);
    andGOPdest = E_GOP_DST_OP0;
    // Up to 102 checks with 101 pauses of 10 ms, so about one second at most; after that it goes
    // on regardless. The caller's lock is held meanwhile, so a page flip has to wait.
    for (int i = 0; i < 102; ++i) {
        if (HApi_GOP_IsRegUpdated(static_cast<uint8_t>(gop_and))) break;
        if (i < 101) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    HApi_GOP_GWIN_SwitchGOP(remembered);
}

bool windowForPage(uint32_t page, uint32_t offset, uint16_t width, uint16_t height, const char* func, int line) {
    // Starts from the window's present settings so that the fields not set below keep their
    // values. The visible part begins at page + offset, measures width x height and is stretched
    // to the panel size; func and line name the caller in the message.
    GOP_GwinInfo info{};
    if (HApi_GOP_GWIN_GetWinInfo(static_cast<uint8_t>(gwin), &info) != 1) {
        fprintf(stderr, "E:[%s %d]HApi_GOP_GetChipCaps fail for full screen ui!!!\n", func, line);
        return false;
    }
    uint32_t fb = HApi_GOP_GWIN_Get32FBfromGWIN(static_cast<uint8_t>(gwin));
    info.u16DispVPixelStart = 0;
    info.u16DispVPixelEnd = height;
    info.u16DispHPixelStart = 0;
    info.u16DispHPixelEnd = width;
    info.u32DRAMRBlkStart = page + offset;
    uint32_t dst[64] = {0};
    GOP_StretchInfo stretch{E_GOP_DST_OP0, 0, 0, width, height};
    // The table is indexed by window number, so gwin is checked against its 64 entries. If the
    // query fails, the destination stays E_GOP_DST_OP0.
    if (HApi_GOP_GetStatus(E_GOP_STATUS_GWIN_DST, dst, sizeof(dst)) == 1 && gwin >= 0 && gwin < 64)
        stretch.eDstType = static_cast<EN_GOP_DST_TYPE>(dst[gwin]);
    return HApi_GOP_GWIN_SetResolution_32FB(static_cast<uint8_t>(gwin), fb, &info, &stretch, E_GOP_HV_STRETCH,
                                            static_cast<uint16_t>(panelWidth), static_cast<uint16_t>(panelHeight)) == 1;
}

bool _exitCropUiMode(uint32_t page) {
    // Cleared before the window call, so later flips add no offset even if that call fails.
    u32CropUiAddrOffset = 0;
    if (!windowForPage(page, 0, static_cast<uint16_t>(fb_vinfo.xres), static_cast<uint16_t>(fb_vinfo.yres), __func__,
                       __LINE__))
        return false;
    return true;
}

bool cropProperty(const char* name, unsigned long* out) {
    char v[PROPERTY_VALUE_MAX];
    // On failure *out is untouched and the caller's 0 remains.
    if (property_get(name, v, "") <= 0) return false;
    *out = strtoul(v, nullptr, 10);
    return true;
}

bool _enterCropUiMode(uint32_t page) {
    // The offset stays 0 until the window has accepted the crop rectangle, so each failing return
    // leaves later flips at the plain page address. pageFlip answers a failure by going back to
    // the full frame.
    u32CropUiAddrOffset = 0;
    uint32_t unit = 0;
    int rc = HApi_GOP_GetChipCaps(E_GOP_CAP_WORD_UNIT, &unit, sizeof(unit));
    // The unit is a divisor below, so 0 must not get past this point.
    if (rc != 1 || unit == 0) {
        fprintf(stderr, "E:[%s %d]Get WORD UNIT %lu %u fail for crop ui!!!", __func__, __LINE__,
                static_cast<unsigned long>(unit), static_cast<unsigned>(rc));
        return false;
    }
    unsigned long x = 0, y = 0, w = 0, h = 0;
    bool ok = true;
    const unsigned xres = fb_vinfo.xres, yres = fb_vinfo.yres;
    const struct {
        const char* property;
        const char* label;
        unsigned long* value;
    } wanted[] = {{"halvo.ui-x", "HStart", &x}, {"halvo.ui-y", "VStart", &y}, {"halvo.ui-w", "Width", &w},
                  {"halvo.ui-h", "Height", &h}};
    // Goes through all four properties before giving up, so one attempt logs each missing value.
    for (const auto& c : wanted) {
        if (!cropProperty(c.property, c.value)) {
            fprintf(stderr, "E:[%s %d]can't get UserCropUi%s\n", __func__, __LINE__, c.label);
            ok = false;
        }
    }
    // Starts are rounded up to the unit, sizes down to a multiple strictly below the given value.
    // With a unit of 16, x = 100 becomes 112, w = 300 becomes 288 and w = 320 becomes 304; the
    // test for 0 keeps w - 1 from wrapping.
    x = (x + unit - 1) / unit * unit;
    y = (y + unit - 1) / unit * unit;
    w = w ? (w - 1) / unit * unit : 0;
    if (x >= xres) {
        fprintf(stderr, "E:[%s %d]UserCropUiHStart %lu error! fb_vinfo.xres = %d\n", __func__, __LINE__, x, xres);
        ok = false;
    }
    if (y >= yres) {
        fprintf(stderr, "E:[%s %d]UserCropUiVStart %lu error! fb_vinfo.yres = %d\n", __func__, __LINE__, y, yres);
        ok = false;
    }
    // Uses the aligned values: at xres 1920 and unit 16, a width of 1920 has become 1904 and
    // passes with x = 0, but fails with x = 16.
    if (x + w >= xres) {
        fprintf(stderr, "E:[%s %d]UserCropUiWidth %lu error! UserCropUiHStart = %lu, fb_vinfo.xres = %d\n", __func__,
                __LINE__, w, x, xres);
        ok = false;
    }
    if (y + h >= yres) {
        fprintf(stderr, "E:[%s %d]UserCropUiHeight %lu error! UserCropUiVStart = %lu, fb_vinfo.yres = %d\n", __func__,
                __LINE__, h, y, yres);
        ok = false;
    }
    if (!ok) return false;
    printf("I:[%s %d][UI crop window] Aligned HStart=%lu VStart=%lu Width=%lu Height=%lu\n", __func__, __LINE__, x, y,
           w, h);
    GOP_GwinInfo info{};
    if (HApi_GOP_GWIN_GetWinInfo(static_cast<uint8_t>(gwin), &info) != 1) {
        fprintf(stderr, "E:[%s %d]Get gwin info fail for UI crop window!!!\n", __func__, __LINE__);
        return false;
    }
    // Byte offset of the first visible pixel. With 7680 bytes per row and 32 bits per pixel, y =
    // 16 and x = 112 give 122880 + 448 = 123328.
    uint32_t offset = static_cast<uint32_t>(info.u16RBlkHRblkSize * y + (fb_vinfo.bits_per_pixel / 8) * x);
    if (!windowForPage(page, offset, static_cast<uint16_t>(w), static_cast<uint16_t>(h), __func__, __LINE__)) {
        u32CropUiAddrOffset = 0;
        fprintf(stderr, "E:[%s %d][UI crop window] GOP set resolution fail!!\n", __func__, __LINE__);
        return false;
    }
    u32CropUiAddrOffset = offset;
    return true;
}

void timingCheck_workthread() {
    std::unique_lock<std::mutex> stop(stopLock);
    while (!stopTiming) {
        // The stop lock is released during the work, so a close can set the flag without waiting
        // for a reconfiguration. It is taken again before the wait, whose predicate catches a stop
        // set in between.
        stop.unlock();
        {
            std::lock_guard<std::mutex> g(gFrcDest_mutex);
            // While a new region size is still pending, the next page flip applies it, so the
            // thread stays out.
            if (sameSize(req_OSDRegion, cur_OSDRegion)) SetAndroidGOPDest();
        }
        stop.lock();
        stopWake.wait_for(stop, std::chrono::milliseconds(16), [] { return stopTiming; });
    }
}

int pageFlip(fb_var_screeninfo* var) {
    if (fake_fd < 0) {
        errno = EBADF;
        return -1;
    }
    // Writes into the caller's record: the virtual size is limited to the real one and the colour
    // layout replaced by the one in use.
    if (var->xres_virtual > fb_vinfo.xres_virtual) var->xres_virtual = fb_vinfo.xres_virtual;
    if (var->yres_virtual > fb_vinfo.yres_virtual) var->yres_virtual = fb_vinfo.yres_virtual;
    var->red = fb_vinfo.red;
    var->green = fb_vinfo.green;
    var->blue = fb_vinfo.blue;
    var->transp = fb_vinfo.transp;
    // A page must lie inside the frame memory.
    if (static_cast<uint64_t>(var->yoffset) + fb_vinfo.yres > fb_vinfo.yres_virtual) {
        // With yres 1080 and yres_virtual 2160, offsets up to 1080 pass. The sum is made in 64
        // bits so that a huge yoffset cannot wrap round to a small number.
        errno = EINVAL;
        return -1;
    }
    // The timing thread reads the page address: both change under the flip lock.
    std::lock_guard<std::mutex> g(gFrcDest_mutex);
    fb_vinfo.yoffset = var->yoffset;
    // With 7680 bytes per line, a yoffset of 1080 lies 8294400 bytes after the start of the frame
    // memory.
    uint32_t page = static_cast<uint32_t>(fb_finfo.smem_start + static_cast<uint64_t>(fb_finfo.line_length) * fb_vinfo.yoffset);
    curFBPhysicAddr = page;

    // The crop step at the end changes the window too, so it stays under the lock like the rest.
    if (!sameSize(req_OSDRegion, cur_OSDRegion)) {
        // The flag makes SetAndroidGOPDest run although the output timing is unchanged. It is
        // cleared before the lock is released, so the timing thread does not repeat the work.
        bOSDRegionChanged = true;
        cur_OSDRegion = req_OSDRegion;
        SetAndroidGOPDest();
        printf("D:the req OSD Region width is %d height is %d\n", cur_OSDRegion.width, cur_OSDRegion.height);
        bOSDRegionChanged = false;
    }
    bool outputOn = propertyInt("halvo.lvds-off", 0) == 0;
    int wish = 0;
    if (outputOn) {
        wish = propertyInt("halvo.ui-user-screen", 0) != 0 ? 1 : 0;
    } else if (bPreUserCropUiEnable) {
        // With the output off the wish is 0, so recording 0 here keeps the comparison at the end
        // from leaving crop mode a second time.
        _exitCropUiMode(page);
        bPreUserCropUiEnable = 0;
    }
    uint16_t tag = HApi_GFX_GetNextTAGID(true);
    HApi_GFX_SetTAGID(tag);
    bool needForce = !outputOn;
    if (outputOn) {
        for (int tries = 0; tries < 2; ++tries) {
            // Passed by address and examined after the call, so each try starts from the
            // configured count again. A 0 after a failure ends the attempts without a forced
            // update; two other failures in a row lead to one.
            uint16_t queue = static_cast<uint16_t>(gSafeFbQueueCnt);
            if (HApi_GOP_Switch_GWIN_2_FB_BY_ADDR(static_cast<uint8_t>(gwin),
                                                  static_cast<uint64_t>(page) + u32CropUiAddrOffset, tag, &queue)) {
                needForce = false;
                break;
            }
            if (queue == 0) {
                fprintf(stderr, "E:Serious warning, unknow error!!\n");
                needForce = false;
                break;
            }
            needForce = true;
        }
    }
    if (needForce) {
        GOP_GwinInfo info{};
        if (HApi_GOP_GWIN_GetWinInfo(static_cast<uint8_t>(gwin), &info) == 1) {
            // Writes the page address straight into the window's settings and keeps the rest. This
            // path also serves a switched-off output, for which no queued switch is tried;
            // force-write is on just for this one call.
            info.u32DRAMRBlkStart = page;
            HApi_GOP_GWIN_SetForceWrite(true);
            HApi_GOP_GWIN_SetWinInfo(static_cast<uint8_t>(gwin), &info);
            HApi_GOP_GWIN_SetForceWrite(false);
            if (outputOn) fprintf(stderr, "E:Attention! GFLIP time out, force update gop ring buffer!\n");
        } else {
            fprintf(stderr, "E:Attention! Get Gwin info fail, skip update gop ring buffer!\n");
        }
    }
    if (bEnableCropUiFeature && wish != bPreUserCropUiEnable) {
        // Recorded before the attempt, so a failed entry is not retried on each flip; the property
        // has to go to 0 and back to 1 first.
        bPreUserCropUiEnable = wish;
        if (wish == 1) {
            if (!_enterCropUiMode(page)) _exitCropUiMode(page);
        } else {
            _exitCropUiMode(page);
        }
    }
    // Once the page has passed the range check, driver failures are logged at most and the caller
    // still gets 0.
    return 0;
}

}  // namespace

void UpdateAndroidWinInfo() {
    AndroidFRCPropertyInfo* r = qpAndroidFRCPropInfo;
    // The record is optional, and without it there is nothing to map or stretch.
    if (!r) return;
    GOP_GwinInfo info{};
    HApi_GOP_GWIN_MapFB2Win(r->u8LSideFBID, r->u8LSideGwinID);
    HApi_GOP_GWIN_GetWinInfo(r->u8LSideGwinID, &info);
    HApi_GOP_GWIN_MapFB2Win(r->u8RSideFBID, r->u8RSideGwinID);
    HApi_GOP_GWIN_GetWinInfo(r->u8RSideGwinID, &info);
    gfx_GOPStretch(r->u8LSideGOPNum, static_cast<uint16_t>(cur_OSDRegion.width),
                   static_cast<uint16_t>(cur_OSDRegion.height), static_cast<uint16_t>(cur_OPTiming.width),
                   static_cast<uint16_t>(cur_OPTiming.height));
    if (r->eGOPDst == E_GOP_DST_OP0) HApi_GOP_GWIN_MapFB2Win(r->u8LSideFBID, r->u8LSideGwinID);
}

void startTimingThread() {
    // Assigning to a std::thread that is still joinable would end the program, so a second call
    // does nothing. The flag is cleared first because an earlier close leaves it set, and a new
    // thread would stop at once.
    if (timingThread.joinable()) return;
    {
        std::lock_guard<std::mutex> g(stopLock);
        stopTiming = false;
    }
    timingThread = std::thread(timingCheck_workthread);
}

}  // namespace fbdev

using namespace fbdev;

extern "C" int fbdev_open(const char*, int) {
    // /dev/null provides a real descriptor number that no other open file shares. Repeated opens
    // return the same one without counting, so a single close ends it for all users.
    if (fake_fd < 0) fake_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    return fake_fd;
}

extern "C" int fbdev_close(int) {
    if (fake_fd >= 0) close(fake_fd);
    fake_fd = -100;
    // The timing thread uses the record: stop it before releasing it.
    if (timingThread.joinable()) {
        {
            std::lock_guard<std::mutex> g(stopLock);
            stopTiming = true;
        }
        stopWake.notify_all();
        timingThread.join();
    }
    // Taken only after the join: the thread needs this lock to finish its round, so holding it
    // while joining could block both for good.
    std::lock_guard<std::mutex> g(gFrcDest_mutex);
    free(qpAndroidFRCPropInfo);
    qpAndroidFRCPropInfo = nullptr;
    return 0;
}

// Ignores its arguments and returns the one shared mapping, which is null until the plane set-up
// provides it.
extern "C" void* fbdev_mmap(void*, size_t, int, int, int, off_t) { return fb_mem_mapped; }

extern "C" int fbdev_ioctl(int, unsigned long request, void* data) {
    // Both queries hand out copies, so the caller's edits reach the shared record only through a
    // pan request.
    if (data && request == FBIOGET_VSCREENINFO) {
        memcpy(data, &fb_vinfo, sizeof(fb_vinfo));
        return 0;
    }
    if (data && request == FBIOGET_FSCREENINFO) {
        memcpy(data, &fb_finfo, sizeof(fb_finfo));
        return 0;
    }
    if (data && request == FBIOPUT_VSCREENINFO) return pageFlip(static_cast<fb_var_screeninfo*>(data));
    errno = EINVAL;
    return -1;
}

extern "C" bool getCurOPTiming(int* ret_width, int* ret_height) {
    // Start and end are both inclusive, hence the + 1 below: 0 to 1919 is a width of 1920.
    HApi_PNL_DST_DispInfo info{};
    HApi_PNL_GetDstInfo(&info, sizeof(info));
    *ret_width = static_cast<int>(info.DEHEND + 1 - info.DEHST);
    *ret_height = static_cast<int>(info.DEVEND + 1 - info.DEVST);
    return true;
}

extern "C" bool getCurOCTiming(int* ret_width, int* ret_height) {
    HApi_OSDC_DST_DispInfo info{};
    info.u32Version = 1;
    HApi_XC_OSDC_GetDstInfo(&info, sizeof(info));
    *ret_width = static_cast<int>(info.DEHEND + 1 - info.DEHST);
    *ret_height = static_cast<int>(info.DEVEND + 1 - info.DEVST);
    return true;
}

extern "C" unsigned int fbdev_getMIU1Offset(void) { return mmap_get_miu0_offset(); }

extern "C" void closeGOPIndex(int index) {
    if (index < 0 || index >= HApi_GOP_GWIN_GetMaxGOPNum()) {
        fprintf(stderr, "E:fbdev_getAvailGwinNum_ByGop the given gopNo is %d,check it!", index);
        return;
    }
    // Windows are numbered through all planes in order, so the counts of the earlier planes add up
    // to this plane's first window: with 4 and 2 windows before it, plane 2 begins at window 6.
    int window = 0;
    for (int p = 0; p < index; ++p) window += HApi_GOP_GWIN_GetGwinNum(static_cast<uint8_t>(p));
    HApi_GOP_GWIN_Enable(static_cast<uint8_t>(window), false);
}

extern "C" int gfx_GOPStretch(uint8_t gop, uint16_t srcWidth, uint16_t srcHeight, uint16_t dstWidth,
                              uint16_t dstHeight) {
    if (gop >= HApi_GOP_GWIN_GetMaxGOPNum()) {
        fprintf(stderr, "E:gfx_GOPStretch was invoked invalid gop=%d", gop);
        return -1;
    }
    HApi_GOP_GWIN_BeginDraw();
    uint8_t remembered = HApi_GOP_GWIN_GetCurrentGOP();
    // The two scale calls take no plane number, so the plane is selected first and the former
    // selection restored afterwards.
    HApi_GOP_GWIN_SwitchGOP(gop);
    HApi_GOP_GWIN_Set_HSCALE(true, srcWidth, dstWidth);
    HApi_GOP_GWIN_Set_VSCALE(true, srcHeight, dstHeight);
    HApi_GOP_GWIN_Set_STRETCHWIN(gop, E_GOP_DST_OP0, 0, 0, srcWidth, srcHeight);
    HApi_GOP_GWIN_SwitchGOP(remembered);
    HApi_GOP_GWIN_EndDraw();
    return 0;
}

extern "C" int fbdev_init(void) {
    if (mmap_init() != 0) return -1;
    HDrv_SYS_GlobalInit();
    hdrv_gpio_init();
    HApi_PNL_IOMapBaseInit();
    // No buffers exist yet. The "no buffer" id comes from the driver, so this follows the driver's
    // initialisation.
    u8MainFbId = u8SubFbId = u8AndroidFbId = HApi_GOP_GWIN_GetMax32FBNum();
    dictionary *sys = nullptr, *model = nullptr, *panel = nullptr;
    if (tvini_init(&sys, &model, &panel) != 0) {
        fprintf(stderr, "E:tvini_init: get ini fail!!!\n");
        return -1;
    }
    // Both names point into the model dictionary, so they may be used only until tvini_free.
    const char* panel4k = iniparser_getstring(model, "panel:m_p4K2KPanelName", nullptr);
    const char* panelName = iniparser_getstring(model, "panel:m_pPanelName", nullptr);
    brantelVsersion = iniparser_getint(model, "Brantel:BrantelSelect", 0);
    printf("D:panel:m_pPanelName = %s  panel:m_p4K2KPanelName = %s the brantelVersion is %d\n",
           panelName ? panelName : "(null)", panel4k ? panel4k : "(null)", brantelVsersion);
    if (panel4k) {
        // A 4K panel name replaces the chain's panel ini with a dictionary of its own, which is
        // freed separately once gfx_Init has read it.
        dictionary* d = iniparser_load(board::path(panel4k).c_str());
        if (!d) {
            fprintf(stderr, "E:4k2k Load %s failed!", panel4k);
            tvini_free(sys, model, panel);
            return -1;
        }
        // The three values serve the message below; gfx_Init receives the dictionary itself.
        int w = iniparser_getint(d, "panel:m_wPanelWidth", 3840);
        int h = iniparser_getint(d, "panel:m_wPanelHeight", 2160);
        int hs = iniparser_getint(d, "panel:m_wPanelHStart", 112);
        printf("D:4k2k panelWidth4k2k=%d, panelHeight4k2k=%d, panelHStart4k2k=%d", w, h, hs);
        gfx_Init(d);
        iniparser_freedict(d);
    } else {
        gfx_Init(panel);
    }
    gfx_4k2kphoto_mem_init();
    tvini_free(sys, model, panel);
    return 0;
}
