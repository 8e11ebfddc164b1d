// Graphics planes (GOP) with their windows (GWIN), the blitter (GFX) and the panel / scaler
// output information of the SoC driver library. Calls that report a result give 1 for success.
#ifndef CHIPDRV_HAPIGOP_H
#define CHIPDRV_HAPIGOP_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GOP_API_SUCCESS 1
#define GOP_API_FAIL 0

typedef enum {
    E_GOP_DST_IP0 = 0,
    E_GOP_DST_MIXER2VE = 1,
    E_GOP_DST_OP0 = 2,
    E_GOP_DST_VOP = 3,
    E_GOP_DST_FRC = 6,
} EN_GOP_DST_TYPE;

typedef enum {
    E_GOP_COLOR_RGB565 = 8,
    E_GOP_COLOR_ARGB4444 = 10,
    E_GOP_COLOR_ARGB8888 = 15,  // bytes B, G, R, A
    E_GOP_COLOR_ABGR8888 = 31,  // bytes R, G, B, A
} EN_GOP_COLOR_TYPE;

typedef enum { E_GOP_IGNOREINIT = 0, E_GOP_CONSALPHA_BITS = 1 } EN_GOP_CONFIG_TYPE;
typedef enum { E_GOP_IGNORE_DISABLE = 0, E_GOP_IGNORE_MUX = 1, E_GOP_IGNORE_ALL = 0xFF } EN_GOP_IGNOREINIT;
typedef enum { EN_GOP_MUX0 = 0, EN_GOP_MUX1, EN_GOP_MUX2, EN_GOP_MUX3, EN_GOP_MUX4 } EN_GOP_MUX;
typedef enum { GOPTRANSCLR_FMT0 = 0, GOPTRANSCLR_FMT1 = 1 } EN_GOP_TRANSCLR_FMT;
typedef enum { E_GOP_H_STRETCH = 1, E_GOP_V_STRETCH = 16, E_GOP_HV_STRETCH = 17 } EN_GOP_STRETCH_DIRECTION;
typedef enum { E_GOP_CAP_WORD_UNIT = 0, E_GOP_CAP_GWIN_NUM = 1 } EN_GOP_CAPS;
// GetStatus: E_GOP_STATUS_GWIN_DST fills one uint32_t destination per window (by window number).
typedef enum { E_GOP_STATUS_GWIN_DST = 0 } EN_GOP_STATUS;

typedef struct {
    uint16_t u16PanelWidth;
    uint16_t u16PanelHeight;
    uint16_t u16PanelHStr;
    bool bEnableVsyncIntFlip;
    uint32_t u32GOPRBAdr;
    uint32_t u32GOPRBLen;
    uint32_t u32GOPRegdmaAdr;
    uint32_t u32GOPRegdmaLen;
} GOP_InitInfo;

typedef struct {
    struct {
        uint8_t u8GopIndex;
        uint8_t u8MuxIndex;
    } GopMux[6];
    uint8_t u8MuxCounts;
} GOP_MuxConfig;  // 13 bytes

// What a window shows: its display area and the memory it reads.
typedef struct {
    uint16_t u16DispVPixelStart;
    uint16_t u16DispVPixelEnd;
    uint16_t u16DispHPixelStart;
    uint16_t u16DispHPixelEnd;
    uint32_t u32DRAMRBlkStart;  // physical start of the shown pixels
    uint16_t u16RBlkHPixSize;
    uint16_t u16RBlkVPixSize;
    uint16_t u16RBlkHRblkSize;  // pitch in bytes
    uint16_t u16WinX;
    uint16_t u16WinY;
    uint32_t clrType;
} GOP_GwinInfo;

typedef struct {
    EN_GOP_DST_TYPE eDstType;
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
} GOP_StretchInfo;

// A frame-buffer object: a rectangle of pixels in physical memory.
typedef struct {
    uint16_t x0, y0, x1, y1;
    uint16_t width, height;
    uint16_t pitch;  // bytes
    uint16_t fbFmt;
    uint32_t addr;
    uint32_t size;
} GOP_GwinFBAttr;

typedef bool (*GOP_SetFBFmtCB)(uint16_t pitch, uint32_t addr, uint16_t fmt);
typedef bool (*GOP_XCIsInterlaceCB)(void);
typedef uint16_t (*GOP_XCGetCapHStartCB)(void);
typedef void (*GOP_ReduceBWForOSDCB)(uint8_t PqWin, bool enable);

int HApi_GOP_SetConfig(EN_GOP_CONFIG_TYPE type, uint32_t value);
int HApi_GOP_RegisterFBFmtCB(GOP_SetFBFmtCB cb);
int HApi_GOP_RegisterXCIsInterlaceCB(GOP_XCIsInterlaceCB cb);
int HApi_GOP_RegisterXCGetCapHStartCB(GOP_XCGetCapHStartCB cb);
int HApi_GOP_RegisterXCReduceBWForOSDCB(GOP_ReduceBWForOSDCB cb);
int HApi_GOP_InitByGOP(const GOP_InitInfo* info, uint8_t gop);

int HApi_GOP_GWIN_SetGOPDst(uint8_t gop, EN_GOP_DST_TYPE dst);
int HApi_GOP_GWIN_SetMux(const GOP_MuxConfig* config, uint32_t size);

int HApi_GOP_GWIN_CreateFBbyStaticAddr(uint8_t fbId, uint16_t dispX, uint16_t dispY, uint16_t width,
                                       uint16_t height, uint16_t fmt, uint32_t addr);
// Creates an object over memory laid out by someone else; its id in *fbId.
int HApi_GOP_GWIN_CreateFBFrom3rdSurf(uint16_t width, uint16_t height, uint16_t fmt, uint32_t addr,
                                      uint16_t pitch, uint8_t* fbId);
int HApi_GOP_GWIN_DeleteFB(uint8_t fbId);
int HApi_GOP_GWIN_MapFB2Win(uint8_t fbId, uint8_t gwin);
// A free object id, or GetMax32FBNum() when none is free.
uint8_t HApi_GOP_GWIN_GetFreeFBID(void);
uint8_t HApi_GOP_GWIN_GetFBfromGWIN(uint8_t gwin);
uint32_t HApi_GOP_GWIN_Get32FBfromGWIN(uint8_t gwin);
int HApi_GOP_GWIN_GetFBInfo(uint32_t fbId, GOP_GwinFBAttr* attr);
// The number of objects; also the id that means "no object".
uint8_t HApi_GOP_GWIN_GetMax32FBNum(void);

int HApi_GOP_GWIN_Enable(uint8_t gwin, bool enable);
int HApi_GOP_GWIN_GetWinInfo(uint8_t gwin, GOP_GwinInfo* info);
int HApi_GOP_GWIN_SetWinInfo(uint8_t gwin, const GOP_GwinInfo* info);
int HApi_GOP_GWIN_GetWinAttr(uint8_t gwin, uint16_t* x0, uint16_t* y0, uint16_t* width, uint16_t* height,
                             uint16_t* pitch, uint16_t* fmt, uint32_t* addr, uint32_t* size);
int HApi_GOP_GWIN_Switch2Gwin(uint8_t gwin);
int HApi_GOP_GWIN_SetBlending(uint8_t gwin, bool enable, uint8_t alpha);
int HApi_GOP_GWIN_EnableTransClr(EN_GOP_TRANSCLR_FMT fmt, bool enable);
// Mirroring and scaling act on the current plane.
int HApi_GOP_GWIN_SetHMirror(bool enable);
int HApi_GOP_GWIN_SetVMirror(bool enable);
int HApi_GOP_GWIN_Set_HSCALE(bool enable, uint16_t src, uint16_t dst);
int HApi_GOP_GWIN_Set_VSCALE(bool enable, uint16_t src, uint16_t dst);
int HApi_GOP_GWIN_Set_STRETCHWIN(uint8_t gop, EN_GOP_DST_TYPE dst, uint16_t x, uint16_t y, uint16_t width,
                                 uint16_t height);
int HApi_GOP_GWIN_SetResolution_32FB(uint8_t gwin, uint32_t fbId, const GOP_GwinInfo* info,
                                     const GOP_StretchInfo* stretch, EN_GOP_STRETCH_DIRECTION direction,
                                     uint16_t dstWidth, uint16_t dstHeight);

uint8_t HApi_GOP_GWIN_GetCurrentGOP(void);
int HApi_GOP_GWIN_SwitchGOP(uint8_t gop);
int HApi_GOP_GWIN_BeginDraw(void);
int HApi_GOP_GWIN_EndDraw(void);
int HApi_GOP_GWIN_SetForceWrite(bool enable);
int HApi_GOP_GWIN_SetBnkForceWrite(uint8_t gop, bool enable);
int HApi_GOP_GWIN_UpdateRegOnce(bool once);
int HApi_GOP_GWIN_UpdateRegOnceEx(bool once, bool sync);
// Whether the plane's registers have latched since the last update.
bool HApi_GOP_IsRegUpdated(uint8_t gop);

// Queues `address` for `gwin` after the blits tagged up to `tag`; nonzero when queued. *queueCount
// is the depth asked for on entry and 0 after a hard failure.
int HApi_GOP_Switch_GWIN_2_FB_BY_ADDR(uint8_t gwin, uint64_t address, uint16_t tag, uint16_t* queueCount);

int HApi_GOP_GetChipCaps(EN_GOP_CAPS cap, void* out, uint32_t size);
int HApi_GOP_GetStatus(EN_GOP_STATUS type, void* out, uint32_t size);
uint8_t HApi_GOP_GWIN_GetGwinNum(uint8_t gop);
uint8_t HApi_GOP_GWIN_GetMaxGOPNum(void);
int HApi_GOP_MIUSel(uint8_t gop, uint8_t miu);
int HApi_GOP_Set3DOSDMode(uint8_t gwin, uint16_t mainFb, uint16_t subFb, uint16_t mode);

// ---- Blitter ----
typedef struct {
    uint8_t u8Miu;
    uint8_t u8Dither;
    uint32_t u32VCmdQSize;
    uint32_t u32VCmdQAddr;
    bool bIsHK;
    bool bIsCompt;
} GFX_Config;

typedef struct {
    uint16_t x;
    uint16_t y;
} GFX_Point;

typedef struct {
    uint32_t u32ColorFmt;
    uint32_t u32Addr;
    uint32_t u32Pitch;
} GFX_BufferInfo;

int HApi_GFX_Init(const GFX_Config* config);
int HApi_GFX_SetClip(const GFX_Point* v0, const GFX_Point* v1);
int HApi_GFX_SetDstBufferInfo(const GFX_BufferInfo* info, uint32_t offset);
int HApi_GFX_BeginDraw(void);
int HApi_GFX_EndDraw(void);
// The next blit tag (advanced when `step`); flips queued after SetTAGID wait for it.
uint16_t HApi_GFX_GetNextTAGID(bool step);
int HApi_GFX_SetTAGID(uint16_t tag);

// ---- Panel and scaler output ----
typedef struct {
    uint32_t VDTOT;
    uint32_t HDTOT;
    uint32_t DEHST;
    uint32_t DEHEND;
    uint32_t DEVST;
    uint32_t DEVEND;
} HApi_PNL_DST_DispInfo;

typedef struct {
    uint32_t u32Version;  // 1
    uint32_t VDTOT;
    uint32_t HDTOT;
    uint32_t DEHST;
    uint32_t DEHEND;
    uint32_t DEVST;
    uint32_t DEVEND;
} HApi_OSDC_DST_DispInfo;

// The output timing; the host panel's size comes from the property "host.panel.timing" (WxH).
bool HApi_PNL_GetDstInfo(HApi_PNL_DST_DispInfo* info, uint32_t size);
bool HApi_XC_OSDC_GetDstInfo(HApi_OSDC_DST_DispInfo* info, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
