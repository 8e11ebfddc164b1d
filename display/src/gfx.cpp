/*
 * Brings up the OSD framebuffer: gfx_Init() reads the panel ini and system properties, finds the
 * reserved memory, fills the fbdev screen records, then creates, clears and enables one window.
 * The values left in the shared fbdev state (fb_vinfo, fb_finfo, fb_mem_mapped, the OSD regions)
 * are its real output, since hardware and mapping failures are logged and not returned. Address
 * helpers turn a physical address into a memory unit, an offset inside it and a process pointer;
 * gfx_4k2kphoto_mem_init() uses the same helpers to clear a separate photo area.
 */
#include <cutils/properties.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chipdrv/HvOS.h>

#include "FbdevState.h"
#include "common/BoardPath.h"
#include "display/fbdev.h"
#include "hutils/mmap.h"
#include "hutils/tvini.h"

using namespace fbdev;

namespace {

// Set by gfx_Init() from the memory map. A zero fbMemLen means no frame memory was found, which
// later gives zero pages and a refused mapping.
uint32_t fbMemStart = 0, fbMemLen = 0;
uint32_t regdmaStart = 0, regdmaLen = 0;
bool vsyncFlip = false;

// Callback handed to the GOP library in gfx_Init(); it makes the given buffer the drawing
// destination and reports failure as false.
bool _SetFBFmt(uint16_t pitch, uint32_t addr, uint16_t fmt) {
    GFX_BufferInfo info{fmt, addr, pitch};
    if (HApi_GFX_SetDstBufferInfo(&info, 0) != 1) {
        fprintf(stderr, "E:GFX set DetBuffer failed\n");
        return false;
    }
    return true;
}
// The GOP library gets fixed answers from these callbacks: never interlaced, a capture start of
// 128, and no action on a bandwidth request.
bool _XC_IsInterlace() { return false; }
uint16_t _XC_GetCapwinHStr() { return 128; }
void _SetPQReduceBWForOSD(uint8_t, bool) {}

// Swallows iniparser's own error text, so a missing dfbrc.ini produces just the message printed by
// gfx_Init().
int quietIni(const char*, ...) { return 0; }

// The default applies when the property is missing or empty. Text that is not a number goes
// through atoi() and gives 0, not the default.
int propertyInt(const char* name, int def) {
    char v[PROPERTY_VALUE_MAX];
    return property_get(name, v, "") > 0 ? atoi(v) : def;
}

// Memory unit of a physical address; an interval the map does not give counts as absent.
uint8_t unitOf(uint32_t addr) {
    uint32_t miu2 = mmap_get_miu1_offset(), miu1 = mmap_get_miu0_offset();
    // The higher start is tested first because an address in unit 2 also lies above the start of
    // unit 1. With starts 0x20000000 and 0x40000000, 0x50000000 gives 2, 0x30000000 gives 1 and
    // 0x10000000 gives 0.
    if (miu2 && addr >= miu2) return 2;
    if (miu1 && addr >= miu1) return 1;
    return 0;
}

uint64_t unitStart(uint8_t unit) {
    return unit == 1 ? mmap_get_miu0_offset() : unit == 2 ? mmap_get_miu1_offset() : 0;
}

// Maps [addr, addr + len) and returns its process address, null when the mapping fails.
void* mapMemory(uint8_t unit, uint32_t addr, uint32_t len, uint32_t mask, const char* failure, const char* func,
                int line) {
    // Rounded up to whole 4096-byte pages in 64 bits, so a length near 4 GiB cannot wrap to 0: 1
    // becomes 4096, 4097 becomes 8192.
    uint64_t length = (static_cast<uint64_t>(len) + 4095) / 4096 * 4096;
    // An empty area takes the failure path without calling the mapper. The failure text is used as
    // a printf format, so it must hold %s and then %d.
    if (len == 0 || !HvOS_HPool_Mapping(unit, addr & mask, length, true)) {
        fprintf(stderr, failure, func, line);
        return nullptr;
    }
    // The offset is joined to the unit start with OR, which equals addition only while the start
    // has no bits inside the mask. Start 0x40000000 with mask 0x3fffffff turns 0x41000000 into
    // offset 0x01000000 and back.
    return HvOS_PA2KSEG1((addr & mask) | unitStart(unit), 0);
}

}  // namespace

// Length minus one keeps the offset bits of an address when the length is a power of two:
// 0x20000000 gives 0x1fffffff. Selector 0 uses the first length, and all other selectors share the
// second.
extern "C" unsigned int fbdev_getMaskPhyAdr(uint8_t u8MiuSel) {
    unsigned mask;
    if (u8MiuSel == 0) {
        mask = mmap_get_miu0_length() - 1;
        printf("I:fbdev_getMaskPhyAdr MIU0 mask=%lx", static_cast<unsigned long>(mask));
    } else {
        mask = mmap_get_miu1_length() - 1;
        printf("I:fbdev_getMaskPhyAdr MIU1 mask=%lx", static_cast<unsigned long>(mask));
    }
    return mask;
}

// Returns 0 on every path, so a caller has to look at fb_mem_mapped to learn whether frame memory
// is usable. The order matters: sizes and memory first, then GOP setup, then buffer and window,
// and the timing thread near the end.
extern "C" int gfx_Init(dictionary* panelINI) {
    int osdWidth = iniparser_getint(panelINI, "panel:osdWidth", 1920);
    int osdHeight = iniparser_getint(panelINI, "panel:osdHeight", 1080);
    panelWidth = iniparser_getint(panelINI, "panel:m_wPanelWidth", 1920);
    panelHeight = iniparser_getint(panelINI, "panel:m_wPanelHeight", 1080);
    int panelHStart = iniparser_getint(panelINI, "panel:m_wPanelHStart", 112);
    int mirrorMode = iniparser_getboolean(panelINI, "panel:MIRROR_OSD", 0);
    int mirrorType = iniparser_getint(panelINI, "panel:MIRROR_OSD_TYPE", 0);
    bEnableCropUiFeature = iniparser_getint(panelINI, "panel:bEnableCropUiFeature", 0) != 0;
    int ui4k2k = iniparser_getint(panelINI, "panel:4k2kUI", 0);
    int savedPanelWidth = panelWidth, savedPanelHeight = panelHeight;
    // With the 4K UI the OSD size stands in for the panel size during setup, which affects the
    // timing choice, GOP init, clipping and stretching. The real panel size is put back before the
    // final log.
    if (ui4k2k == 1) {
        panelWidth = osdWidth;
        panelHeight = osdHeight;
    }
    printf("D:4K2KUI Enable = %d\n", ui4k2k);

    // False only for version 0 or -1 on a panel other than 3840x2160. Version 0 at 1920x1080 gives
    // false; version 0 at 3840x2160, or version 3 at any size, gives true.
    bNeedMonitorTiming = !((brantelVsersion == 0 || brantelVsersion == -1) && !(panelWidth == 3840 && panelHeight == 2160));

    bool hMirror = false, vMirror = false;
    // The mirror type counts only when mirroring is on. An unknown type, including the default 0,
    // mirrors both axes and is rewritten to 3 so that the log shows what was applied.
    if (mirrorMode) {
        if (mirrorType == 1) {
            hMirror = true;
        } else if (mirrorType == 2) {
            vMirror = true;
        } else if (mirrorType == 3) {
            hMirror = vMirror = true;
        } else {
            fprintf(stderr, "E:Mirror Type = %d. it is incorrect! repair to HV-mirror\n", mirrorType);
            hMirror = vMirror = true;
            mirrorType = 3;
        }
    }
    printf("D:OSD Mirror Enable = %d, Mirror Type = %d\n", mirrorMode, mirrorType);

    gop_and = propertyInt("halvo.gop", 0);
    gwin = propertyInt("halvo.gwin", 0);

    // Cleared first so that a repeated call does not keep an old area when neither entry exists.
    // The recovery buffer wins over the normal GOP one.
    fbMemStart = fbMemLen = 0;
    mmap_info_t* fbEntry = mmap_get_info("E_MMAP_ID_RECOVERY_BUFFER");
    if (!fbEntry) fbEntry = mmap_get_info("E_MMAP_ID_GOP_FB");
    if (fbEntry) {
        // Rounds the start up to a multiple of 8: 0x1001 becomes 0x1008.
        fbMemStart = (fbEntry->addr + 7) & ~7u;
        fbMemLen = fbEntry->size;
    }
    if (mmap_info_t* regdma = mmap_get_info("E_MMAP_ID_GOP_REGDMA")) {
        regdmaStart = (regdma->addr + 7) & ~7u;
        regdmaLen = regdma->size;
        vsyncFlip = true;
    }

    memset(&fb_vinfo, 0, sizeof(fb_vinfo));
    uint64_t pageBytes;
    // An OSD larger than the panel in either direction is cut to the panel size. The visible width
    // is rounded down to a multiple of 8, so a 1366 panel gives xres 1360 while xres_virtual stays
    // 1366.
    if (osdWidth > panelWidth || osdHeight > panelHeight) {
        fb_vinfo.xres = static_cast<uint32_t>(panelWidth) & ~7u;
        fb_vinfo.xres_virtual = static_cast<uint32_t>(panelWidth);
        fb_vinfo.yres = static_cast<uint32_t>(panelHeight);
    } else {
        fb_vinfo.xres = fb_vinfo.xres_virtual = static_cast<uint32_t>(osdWidth) & ~7u;
        // Written back so that reserved[0] and the final log carry the rounded width.
        osdWidth = static_cast<int>(fb_vinfo.xres);
        fb_vinfo.yres = static_cast<uint32_t>(osdHeight);
    }
    // As many pages as the memory holds (at most 3); no page leaves depth 0, not 65535.
    pageBytes = static_cast<uint64_t>(fb_vinfo.xres) * fb_vinfo.yres * 4;
    // A 1920x1080 page takes 8294400 bytes, so 16777216 bytes hold 2 pages: yres_virtual becomes
    // 2160 and gSafeFbQueueCnt 1. The zero test avoids a division by zero for an empty picture.
    uint64_t pages = pageBytes ? fbMemLen / pageBytes : 0;
    if (pages > 3) pages = 3;
    fb_vinfo.yres_virtual = static_cast<uint32_t>(pages * fb_vinfo.yres);
    gSafeFbQueueCnt = pages ? static_cast<int>(pages) - 1 : 0;
    fb_vinfo.bits_per_pixel = 32;
    fb_vinfo.grayscale = 0;
    // Each triple is bit offset, length and msb_right; red sits in the lowest byte and alpha in
    // the highest.
    fb_vinfo.red = {0, 8, 0};
    fb_vinfo.green = {8, 8, 0};
    fb_vinfo.blue = {16, 8, 0};
    fb_vinfo.transp = {24, 8, 0};
    uint64_t area = static_cast<uint64_t>(fb_vinfo.xres) * fb_vinfo.yres;
    // 1920x1080 gives 100000000000 / 12441600 = 8037 after truncation.
    fb_vinfo.pixclock = area ? static_cast<uint32_t>(100000000000ull / (area * 6)) : 0;
    fb_vinfo.reserved[0] = static_cast<uint32_t>(osdWidth);
    fb_vinfo.reserved[1] = static_cast<uint32_t>(osdHeight);

    // The old block is released first so that a second call does not leak it. A failed calloc is
    // tolerated: every later use here tests the pointer.
    free(qpAndroidFRCPropInfo);
    qpAndroidFRCPropInfo = static_cast<AndroidFRCPropertyInfo*>(calloc(1, sizeof(AndroidFRCPropertyInfo)));

    // The callbacks are registered before HApi_GOP_InitByGOP(), so they are already in place if
    // initialisation calls them.
    HApi_GOP_SetConfig(E_GOP_IGNOREINIT, E_GOP_IGNORE_MUX);
    HApi_GOP_RegisterFBFmtCB(_SetFBFmt);
    HApi_GOP_RegisterXCIsInterlaceCB(_XC_IsInterlace);
    HApi_GOP_RegisterXCGetCapHStartCB(_XC_GetCapwinHStr);
    HApi_GOP_RegisterXCReduceBWForOSDCB(_SetPQReduceBWForOSD);
    GFX_Config gfx{0, 0, 0, 0, true, false};
    HApi_GFX_Init(&gfx);
    GOP_InitInfo init{static_cast<uint16_t>(panelWidth), static_cast<uint16_t>(panelHeight),
                      static_cast<uint16_t>(panelHStart), vsyncFlip, fbMemStart, fbMemLen, regdmaStart, regdmaLen};
    HApi_GOP_InitByGOP(&init, 1);
    HApi_GOP_InitByGOP(&init, static_cast<uint8_t>(gop_and));

    if (hMirror) {
        printf("D:SET THE HMirror!!!!!");
        HApi_GOP_GWIN_SetHMirror(true);
    }
    if (vMirror) {
        printf("D:SET THE VMirror!!!!");
        HApi_GOP_GWIN_SetVMirror(true);
    }

    iniparser_set_error_callback(quietIni);
    // A missing file is not fatal: the mux table, the GOP destination and the cursor property are
    // skipped and setup goes on.
    dictionary* dfbrc = iniparser_load(board::path("/config/dfbrc.ini").c_str());
    if (!dfbrc) {
        fprintf(stderr, "E:Load DFBRC_INI_PATH_FILENAME fail");
    } else {
        static const uint8_t defaultMux[6] = {EN_GOP_MUX0, EN_GOP_MUX1, EN_GOP_MUX2,
                                              EN_GOP_MUX3, EN_GOP_MUX4, EN_GOP_MUX0};
        GOP_MuxConfig mux{};
        unsigned count = iniparser_getunsignedint(dfbrc, "DirectFBRC:DFBRC_MUXCOUNTS", 0);
        // Six is the size of defaultMux; a larger count from the file would index past its end.
        if (count > 6) count = 6;
        for (unsigned i = 0; i < count; ++i) {
            char key[64];
            // Index 2 reads the key DirectFBRC:DFBRC_MUX2_GOPINDEX; a missing key selects GOP 0.
            snprintf(key, sizeof(key), "DirectFBRC:DFBRC_MUX%u_GOPINDEX", i);
            mux.GopMux[i].u8GopIndex = static_cast<uint8_t>(iniparser_getunsignedint(dfbrc, key, 0));
            mux.GopMux[i].u8MuxIndex = defaultMux[i];
        }
        mux.u8MuxCounts = static_cast<uint8_t>(count);
        HApi_GOP_GWIN_SetMux(&mux, sizeof(mux));
        HApi_GOP_GWIN_SetGOPDst(static_cast<uint8_t>(gop_and), E_GOP_DST_OP0);
        if (bNeedMonitorTiming) {
            if (qpAndroidFRCPropInfo) qpAndroidFRCPropInfo->eGOPDst = E_GOP_DST_OP0;
            property_set("halvo.desk-enable-hwcursor", "1");
        }
        iniparser_freedict(dfbrc);
    }

    GFX_Point v0{0, 0}, v1{static_cast<uint16_t>(panelWidth), static_cast<uint16_t>(panelHeight)};
    HApi_GFX_SetClip(&v0, &v1);
    // Without monitor timing the stretch from buffer size to panel size is set here, once the
    // panel size and GOP are known.
    if (!bNeedMonitorTiming)
        gfx_GOPStretch(static_cast<uint8_t>(gop_and), static_cast<uint16_t>(fb_vinfo.xres),
                       static_cast<uint16_t>(fb_vinfo.yres), static_cast<uint16_t>(panelWidth),
                       static_cast<uint16_t>(panelHeight));
    HApi_GOP_GWIN_SwitchGOP(static_cast<uint8_t>(gop_and));
    HApi_GOP_GWIN_EnableTransClr(GOPTRANSCLR_FMT0, false);

    int format = propertyInt("halvo.framebuffer.format", -1);
    static const int formats[4] = {E_GOP_COLOR_RGB565, E_GOP_COLOR_ARGB4444, E_GOP_COLOR_ARGB8888,
                                   E_GOP_COLOR_ABGR8888};
    // A missing or out-of-range property leaves gfmt at the value it already had; 2 selects
    // ARGB8888.
    if (format >= 0 && format <= 3) gfmt = formats[format];
    int tileType = (format == 0 || format == 1) ? 0 : 1;
    u8AndroidFbId = HApi_GOP_GWIN_GetFreeFBID();
    HApi_GOP_GWIN_CreateFBbyStaticAddr(u8AndroidFbId, 0, 0, static_cast<uint16_t>(fb_vinfo.xres),
                                       static_cast<uint16_t>(fb_vinfo.yres), static_cast<uint16_t>(gfmt), fbMemStart);
    curFBPhysicAddr = fbMemStart;
    cur_OSDRegion = {0, 0, static_cast<int>(fb_vinfo.xres), static_cast<int>(fb_vinfo.yres)};
    getCurOPTiming(&cur_OPTiming.width, &cur_OPTiming.height);
    if (bNeedMonitorTiming) {
        if (qpAndroidFRCPropInfo) {
            // Left and right sides name the same buffer, GOP and window. They are filled in before
            // UpdateAndroidWinInfo() is called.
            qpAndroidFRCPropInfo->u8LSideFBID = qpAndroidFRCPropInfo->u8RSideFBID = u8AndroidFbId;
            qpAndroidFRCPropInfo->u8LSideGOPNum = qpAndroidFRCPropInfo->u8RSideGOPNum = static_cast<uint8_t>(gop_and);
            qpAndroidFRCPropInfo->u8LSideGwinID = qpAndroidFRCPropInfo->u8RSideGwinID = static_cast<uint8_t>(gwin);
        }
        UpdateAndroidWinInfo();
    } else {
        HApi_GOP_GWIN_MapFB2Win(u8AndroidFbId, static_cast<uint8_t>(gwin));
    }

    GOP_GwinFBAttr attr{};
    memset(&fb_finfo, 0, sizeof(fb_finfo));
    snprintf(fb_finfo.id, sizeof(fb_finfo.id), "%s", "HALVO VFB");
    // If the query fails, the cleared record stays: start, length and pitch are 0, and unitOf(0)
    // gives unit 0.
    if (HApi_GOP_GWIN_GetFBInfo(u8AndroidFbId, &attr) == 1) {
        fb_finfo.smem_start = attr.addr;
        fb_finfo.smem_len = attr.size;
        fb_finfo.line_length = attr.pitch;
    }
    fb_finfo.visual = FB_VISUAL_TRUECOLOR;
    uint32_t addr = static_cast<uint32_t>(fb_finfo.smem_start);
    uint8_t unit = unitOf(addr);
    unsigned mask = fbdev_getMaskPhyAdr(unit);
    printf("I:gfx_Init invoked maskPhyAddr=%lx", static_cast<unsigned long>(mask));

    // A failed or empty mapping leaves no frame memory: nothing is cleared, gr_init's mmap fails.
    fb_mem_mapped = mapMemory(unit, addr, fbMemLen, mask, "E:HvOS_HPool_Mapping failed in %s:%d\n", "gfx_Init",
                              __LINE__);
    if (fb_mem_mapped) {
        printf("I:GOP FB in miu%d 0x%lx, map to 0x%lx\n", unit, static_cast<unsigned long>(addr & mask),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(fb_mem_mapped)));
        // Cleared before the window is enabled below, so old memory contents do not show on
        // screen.
        memset(fb_mem_mapped, 0, fbMemLen);
    }

    HApi_GFX_BeginDraw();
    // The memory select is issued for units 0 and 1; a buffer in unit 2 gets an error line and
    // setup continues.
    if (unit <= 1) HApi_GOP_MIUSel(static_cast<uint8_t>(gop_and), unit);
    else fprintf(stderr, "E:gop_and select miu2 failed in %s:%d\n", "gfx_Init", __LINE__);
    uint16_t x = 0, y = 0, w = 0, h = 0, pitch = 0, fmt = 0;
    uint32_t waddr = 0, wsize = 0;
    // These values serve the log alone. They start at zero, so a failed query still prints defined
    // numbers.
    int rc = HApi_GOP_GWIN_GetWinAttr(static_cast<uint8_t>(gwin), &x, &y, &w, &h, &pitch, &fmt, &waddr, &wsize);
    if (rc != 1) fprintf(stderr, "E:HApi_GOP_GWIN_GetWinAttr() failed, ret=%d\n", rc);
    printf("I:OSD: x=%d y=%d w=%d h=%d pitch=%d fmt=%d addr=%lx size=%lx\n", x, y, w, h, pitch, fmt,
           static_cast<unsigned long>(waddr), static_cast<unsigned long>(wsize));
    HApi_GOP_GWIN_SetBlending(static_cast<uint8_t>(gwin), true, 63);
    HApi_GFX_EndDraw();
    HApi_GOP_GWIN_Enable(static_cast<uint8_t>(gwin), true);
    HApi_GOP_GWIN_Switch2Gwin(static_cast<uint8_t>(gwin));

    // Started after the buffer, window and qpAndroidFRCPropInfo have been set up.
    if (bNeedMonitorTiming) startTimingThread();

    if (ui4k2k == 1) {
        panelWidth = savedPanelWidth;
        panelHeight = savedPanelHeight;
    }
    {
        // The timing thread may already be running, so the requested region is written under the
        // mutex.
        std::lock_guard<std::mutex> g(gFrcDest_mutex);
        req_OSDRegion = cur_OSDRegion;
    }
    printf("I:Halvo graphic Config:\n");
    printf("I:OSD WIDTH    : %d\n", osdWidth);
    printf("I:OSD HEIGHT   : %d\n", osdHeight);
    printf("I:PANEL WIDTH  : %d\n", panelWidth);
    printf("I:PANEL HEIGHT : %d\n", panelHeight);
    printf("I:PANEL HSTART : %d\n", panelHStart);
    printf("I:MIRROE MODE  : %d ,H : %d,V : %d\n", mirrorMode, hMirror, vMirror);
    printf("I:EnableCropUiEnableFeature : %d\n", bEnableCropUiFeature);
    printf("I:GOP          : %d\n", gop_and);
    printf("I:GWIN         : %d\n", gwin);
    printf("I:FORMAT       : %d\n", gfmt);
    printf("I:TILE TYPE    : %d\n", tileType);
    return 0;
}

// Clears the photo area if the memory map has one. A missing entry or a failed mapping also
// returns 0, and the mapped address is not kept.
extern "C" int gfx_4k2kphoto_mem_init(void) {
    mmap_info_t* e = mmap_get_info("E_MMAP_ID_GOP_4K2K");
    if (!e) {
        printf("D:gfx_4k2kphoto_mem_init return without E_MMAP_ID_GOP_4K2K");
        return 0;
    }
    uint32_t addr = (e->addr + 7) & ~7u;
    uint32_t len = e->size;
    uint8_t unit = unitOf(addr);
    unsigned mask = fbdev_getMaskPhyAdr(unit);
    printf("I:gfx_4k2kphoto_mem_init was invoked maskPhyAddr=%lx", static_cast<unsigned long>(mask));
    void* mapped = mapMemory(unit, addr, len, mask, "E:gfx2_mem_init HvOS_HPool_Mapping failed in %s:%d\n",
                             "gfx_4k2kphoto_mem_init", __LINE__);
    printf("D:gfx_4k2kphoto_mem_init fb_4k2kphoto_mem_addr=0x%lx,fb_4k2kphoto_mem_len=0x%lx,fb_4k2kphoto_mem_mapped=%p",
           static_cast<unsigned long>(addr), static_cast<unsigned long>(len), mapped);
    if (mapped) memset(mapped, 0, len);
    return 0;
}
