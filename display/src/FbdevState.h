// State shared by the emulated framebuffer and the plane set-up.
#pragma once

#include <linux/fb.h>

#include <cstdint>
#include <mutex>

#include <chipdrv/HApiGop.h>

namespace fbdev {

struct Region {
    int x, y, width, height;
};
struct TimingInfo {
    int width, height;
};
// Released with free(), so it must come from malloc or calloc and stay plain data.
struct AndroidFRCPropertyInfo {
    uint8_t u8LSideFBID, u8LSideGOPNum, u8LSideGwinID;
    uint8_t u8RSideFBID, u8RSideGOPNum, u8RSideGwinID;
    EN_GOP_DST_TYPE eGOPDst;
};

// Negative while closed.
extern int fake_fd;
extern fb_var_screeninfo fb_vinfo;
extern fb_fix_screeninfo fb_finfo;
extern void* fb_mem_mapped;
// Changes under gFrcDest_mutex, because the timing thread reads it.
extern uint32_t curFBPhysicAddr;
extern int gop_and, gwin, gfmt;
extern uint8_t u8MainFbId, u8SubFbId, u8AndroidFbId;
// A page flip copies the requested region into the current one; until their sizes agree the timing
// thread leaves the plane alone.
extern Region req_OSDRegion, cur_OSDRegion;
extern TimingInfo cur_OPTiming, pre_OPTimingInfo;
extern int andGOPdest;
extern bool bOSDRegionChanged, bNeedMonitorTiming, bEnableCropUiFeature;
extern uint32_t u32CropUiAddrOffset;
// The crop wish last acted on; a flip switches modes only when the wish differs.
extern int bPreUserCropUiEnable;
extern int gSafeFbQueueCnt;
extern AndroidFRCPropertyInfo* qpAndroidFRCPropInfo;
extern std::mutex gFrcDest_mutex;
extern int g_fbdev_displaymode;
extern int brantelVsersion;
extern int panelWidth, panelHeight;

void UpdateAndroidWinInfo();
void startTimingThread();

}  // namespace fbdev
