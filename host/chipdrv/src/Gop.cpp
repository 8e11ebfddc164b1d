// The plane, window, blitter and panel calls. Every id is checked: an unknown one fails.
#include <cstring>
#include <mutex>

#include "Core.h"
#include "Display.h"
#include "chipdrv/HApiGop.h"
#include "chipdrv/Sim.h"

using namespace chipdrv::display;
using chipdrv::record;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Keeps planes, windows and frame buffer objects in the shared display state and redraws the panel
// picture when a visible change is made. A typical path creates an object over physical memory,
// maps it to a window, which copies its geometry, enables the window, and then flips by changing
// only the window's address. Calls that touch the state hold its recursive lock while they check,
// change, compose and journal. Calls without state to change just journal their arguments.
// Failures are journalled as well, so a test sees rejected calls.
int result(bool ok) { return ok ? GOP_API_SUCCESS : GOP_API_FAIL; }

// Asking counts the fault down, so callers test it last, after their own checks have passed.
bool fault(const char* name) { return chipdrv::injectedFault(name, chipdrv::sim::kAnyCode); }

// The window's displayed area follows the object mapped to it.
void showFb(Window& w, const Fb& f) {
    // This is a copy: replacing or deleting the object later does not alter what the window shows.
    // Start 0 with an exclusive end makes the end equal to the size.
    w.info.u16DispHPixelStart = 0;
    w.info.u16DispHPixelEnd = f.width;
    w.info.u16DispVPixelStart = 0;
    w.info.u16DispVPixelEnd = f.height;
    w.info.u32DRAMRBlkStart = f.addr;
    w.info.u16RBlkHPixSize = f.width;
    w.info.u16RBlkVPixSize = f.height;
    w.info.u16RBlkHRblkSize = f.pitch;
    w.info.clrType = f.fmt;
}

// Mirroring and scaling act on the current plane.
int mirror(const char* name, bool Plane::*field, bool enable) {
    // The field pointer lets one body serve both directions. Nothing is composed here, so the
    // change shows at the next composition.
    State& s = ready();
    Guard g(s.lock);
    bool ok = validGop(s, s.currentGop);
    if (ok) s.planes[s.currentGop].*field = enable;
    record(name, {s.currentGop, enable}, result(ok));
    return result(ok);
}

int scale(const char* name, uint16_t Plane::*srcField, uint16_t Plane::*dstField, bool enable, uint16_t src,
          uint16_t dst) {
    State& s = ready();
    Guard g(s.lock);
    // Zero sizes are refused only when enabling, because disabling ignores them.
    bool ok = validGop(s, s.currentGop) && (!enable || (src > 0 && dst > 0));
    if (ok) {
        // Zero is how the plane says "no scaling", and the compositor then shows the window 1:1 in
        // that direction.
        s.planes[s.currentGop].*srcField = enable ? src : 0;
        s.planes[s.currentGop].*dstField = enable ? dst : 0;
    }
    record(name, {s.currentGop, enable, src, dst}, result(ok));
    return result(ok);
}

// Formats other than the two 16-bit ones named here count as 4 bytes, including unknown ones.
uint16_t bytesPerPixel(uint16_t fmt) { return fmt == E_GOP_COLOR_RGB565 || fmt == E_GOP_COLOR_ARGB4444 ? 2 : 4; }

}  // namespace

extern "C" {

int HApi_GOP_SetConfig(EN_GOP_CONFIG_TYPE type, uint32_t value) {
    record("HApi_GOP_SetConfig", {type, value}, 1);
    return 1;
}

int HApi_GOP_RegisterFBFmtCB(GOP_SetFBFmtCB cb) {
    State& s = ready();
    Guard g(s.lock);
    // Kept for HApi_GOP_GWIN_MapFB2Win; null removes the earlier callback.
    s.fbFmtCb = cb;
    record("HApi_GOP_RegisterFBFmtCB", {cb != nullptr}, 1);
    return 1;
}
int HApi_GOP_RegisterXCIsInterlaceCB(GOP_XCIsInterlaceCB cb) {
    // The callback is asked once, now, and not kept. The journal shows its answer, or -1 for null.
    int64_t v = cb ? cb() : -1;
    record("HApi_GOP_RegisterXCIsInterlaceCB", {v}, 1);
    return 1;
}
int HApi_GOP_RegisterXCGetCapHStartCB(GOP_XCGetCapHStartCB cb) {
    int64_t v = cb ? cb() : -1;
    record("HApi_GOP_RegisterXCGetCapHStartCB", {v}, 1);
    return 1;
}
int HApi_GOP_RegisterXCReduceBWForOSDCB(GOP_ReduceBWForOSDCB cb) {
    // Called once with fixed arguments, before the journal line is written.
    if (cb) cb(0, false);
    record("HApi_GOP_RegisterXCReduceBWForOSDCB", {cb != nullptr}, 1);
    return 1;
}

int HApi_GOP_InitByGOP(const GOP_InitInfo* info, uint8_t gop) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = info && validGop(s, gop);
    if (ok) {
        s.planes[gop].initialised = true;
        // Copied, so the caller's record need not outlive the call.
        s.planes[gop].init = *info;
    }
    record("HApi_GOP_InitByGOP", {gop}, result(ok), info, info ? sizeof(*info) : 0);
    return result(ok);
}

int HApi_GOP_GWIN_SetGOPDst(uint8_t gop, EN_GOP_DST_TYPE dst) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validGop(s, gop);
    if (ok) s.planes[gop].dst = dst;
    record("HApi_GOP_GWIN_SetGOPDst", {gop, dst}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_SetMux(const GOP_MuxConfig* config, uint32_t size) {
    // Only checked and journalled; no plane changes.
    bool ok = config && size == sizeof(GOP_MuxConfig) && config->u8MuxCounts <= 6;
    record("HApi_GOP_GWIN_SetMux", {size}, result(ok), config, config ? sizeof(*config) : 0);
    return result(ok);
}

int HApi_GOP_GWIN_CreateFBbyStaticAddr(uint8_t fbId, uint16_t dispX, uint16_t dispY, uint16_t width,
                                       uint16_t height, uint16_t fmt, uint32_t addr) {
    State& s = ready();
    Guard g(s.lock);
    // An id already in use is accepted and its object replaced. Windows mapped to it keep the old
    // geometry until they are mapped again.
    bool ok = validFb(fbId) && width > 0 && height > 0;
    // Rows are packed: 1280 pixels at 4 bytes give a pitch of 5120. The display position is only
    // journalled.
    if (ok) s.fbs[fbId] = {true, addr, width, height, static_cast<uint16_t>(width * bytesPerPixel(fmt)), fmt};
    record("HApi_GOP_GWIN_CreateFBbyStaticAddr", {fbId, dispX, dispY, width, height, fmt, addr}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_CreateFBFrom3rdSurf(uint16_t width, uint16_t height, uint16_t fmt, uint32_t addr,
                                      uint16_t pitch, uint8_t* fbId) {
    State& s = ready();
    Guard g(s.lock);
    // Takes the lowest free id; when none is free it ends at kMaxFb and the check below fails.
    int id = 0;
    while (id < kMaxFb && s.fbs[id].used) ++id;
    // The pitch may exceed the row but not cut it: 1280 pixels at 4 bytes need at least 5120.
    bool ok = fbId && id < kMaxFb && width > 0 && height > 0 && pitch >= width * bytesPerPixel(fmt);
    if (ok) {
        s.fbs[id] = {true, addr, width, height, pitch, fmt};
        *fbId = static_cast<uint8_t>(id);
    }
    record("HApi_GOP_GWIN_CreateFBFrom3rdSurf", {width, height, fmt, addr, pitch, ok ? id : -1}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_DeleteFB(uint8_t fbId) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validFb(fbId) && s.fbs[fbId].used;
    if (ok) {
        s.fbs[fbId] = Fb();
        // Mapped windows lose the id but keep their address and geometry, so an enabled one goes
        // on showing that memory.
        for (Window& w : s.windows)
            if (w.fb == fbId) w.fb = kNoFb;
    }
    record("HApi_GOP_GWIN_DeleteFB", {fbId}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_MapFB2Win(uint8_t fbId, uint8_t gwin) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validFb(fbId) && s.fbs[fbId].used && validGwin(s, gwin);
    if (ok) {
        s.windows[gwin].fb = fbId;
        showFb(s.windows[gwin], s.fbs[fbId]);
        // Runs with the lock held; the lock is recursive, so the callback may call back into this
        // area on the same thread.
        if (s.fbFmtCb) s.fbFmtCb(s.fbs[fbId].pitch, s.fbs[fbId].addr, s.fbs[fbId].fmt);
        // A disabled window is not visible, so its new content waits for HApi_GOP_GWIN_Enable.
        if (s.windows[gwin].enabled) compose(s);
    }
    record("HApi_GOP_GWIN_MapFB2Win", {fbId, gwin}, result(ok));
    return result(ok);
}

uint8_t HApi_GOP_GWIN_GetFreeFBID(void) {
    State& s = ready();
    Guard g(s.lock);
    // The id is not reserved: asking again gives the same one until an object is created. With
    // none free the answer is kMaxFb, which equals kNoFb.
    int id = 0;
    while (id < kMaxFb && s.fbs[id].used) ++id;
    record("HApi_GOP_GWIN_GetFreeFBID", {}, id);
    return static_cast<uint8_t>(id);
}

uint8_t HApi_GOP_GWIN_GetFBfromGWIN(uint8_t gwin) {
    State& s = ready();
    Guard g(s.lock);
    // An unknown window and one without an object both answer kNoFb.
    int fb = validGwin(s, gwin) ? s.windows[gwin].fb : kNoFb;
    record("HApi_GOP_GWIN_GetFBfromGWIN", {gwin}, fb);
    return static_cast<uint8_t>(fb);
}

uint32_t HApi_GOP_GWIN_Get32FBfromGWIN(uint8_t gwin) {
    State& s = ready();
    Guard g(s.lock);
    int fb = validGwin(s, gwin) ? s.windows[gwin].fb : kNoFb;
    record("HApi_GOP_GWIN_Get32FBfromGWIN", {gwin}, fb);
    return static_cast<uint32_t>(fb);
}

int HApi_GOP_GWIN_GetFBInfo(uint32_t fbId, GOP_GwinFBAttr* attr) {
    State& s = ready();
    Guard g(s.lock);
    // The unsigned comparison must come before the array access, since the id is a full 32-bit
    // value.
    bool ok = attr && fbId < static_cast<uint32_t>(kMaxFb) && s.fbs[fbId].used;
    if (ok) {
        // The position is reported as 0, 0 and the size as pitch times height, so 5120 by 720
        // gives 3686400. One factor is widened first because the product of two 16-bit values can
        // exceed an int.
        const Fb& f = s.fbs[fbId];
        *attr = GOP_GwinFBAttr{0, 0, f.width, f.height, f.width, f.height, f.pitch, f.fmt, f.addr,
                               static_cast<uint32_t>(f.pitch) * f.height};
    }
    record("HApi_GOP_GWIN_GetFBInfo", {fbId}, result(ok), ok ? attr : nullptr, ok ? sizeof(*attr) : 0);
    return result(ok);
}

uint8_t HApi_GOP_GWIN_GetMax32FBNum(void) {
    record("HApi_GOP_GWIN_GetMax32FBNum", {}, kMaxFb);
    return kMaxFb;
}

int HApi_GOP_GWIN_Enable(uint8_t gwin, bool enable) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validGwin(s, gwin);
    // Setting the state it already has costs no composition, which keeps the composition count
    // tied to real changes.
    if (ok && s.windows[gwin].enabled != enable) {
        s.windows[gwin].enabled = enable;
        compose(s);
    }
    record("HApi_GOP_GWIN_Enable", {gwin, enable}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_GetWinInfo(uint8_t gwin, GOP_GwinInfo* info) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = info && validGwin(s, gwin) && !fault("HApi_GOP_GWIN_GetWinInfo");
    if (ok) *info = s.windows[gwin].info;
    record("HApi_GOP_GWIN_GetWinInfo", {gwin}, result(ok), ok ? info : nullptr, ok ? sizeof(*info) : 0);
    return result(ok);
}

int HApi_GOP_GWIN_SetWinInfo(uint8_t gwin, const GOP_GwinInfo* info) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = info && validGwin(s, gwin);
    if (ok) {
        // Replaces address and geometry but not the object id, so the two may differ afterwards.
        s.windows[gwin].info = *info;
        if (s.windows[gwin].enabled) compose(s);
    }
    record("HApi_GOP_GWIN_SetWinInfo", {gwin, info ? info->u32DRAMRBlkStart : 0}, result(ok), info,
           info ? sizeof(*info) : 0);
    return result(ok);
}

int HApi_GOP_GWIN_GetWinAttr(uint8_t gwin, uint16_t* x0, uint16_t* y0, uint16_t* width, uint16_t* height,
                             uint16_t* pitch, uint16_t* fmt, uint32_t* addr, uint32_t* size) {
    State& s = ready();
    Guard g(s.lock);
    // Each output pointer is required; if one is null, none is written.
    bool ok = validGwin(s, gwin) && x0 && y0 && width && height && pitch && fmt && addr && size;
    if (ok) {
        const GOP_GwinInfo& i = s.windows[gwin].info;
        *x0 = i.u16DispHPixelStart;
        *y0 = i.u16DispVPixelStart;
        *width = i.u16DispHPixelEnd - i.u16DispHPixelStart;
        *height = i.u16DispVPixelEnd - i.u16DispVPixelStart;
        *pitch = i.u16RBlkHRblkSize;
        *fmt = static_cast<uint16_t>(i.clrType);
        *addr = i.u32DRAMRBlkStart;
        *size = static_cast<uint32_t>(i.u16RBlkHRblkSize) * *height;
    }
    record("HApi_GOP_GWIN_GetWinAttr", {gwin}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_Switch2Gwin(uint8_t gwin) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validGwin(s, gwin);
    if (ok) s.currentGwin = gwin;
    record("HApi_GOP_GWIN_Switch2Gwin", {gwin}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_SetBlending(uint8_t gwin, bool enable, uint8_t alpha) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validGwin(s, gwin);
    // No composition is needed: the compositor uses each pixel's own alpha, and these values are
    // read back through sim::window.
    if (ok) s.windows[gwin].blending = enable, s.windows[gwin].alpha = alpha;
    record("HApi_GOP_GWIN_SetBlending", {gwin, enable, alpha}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_EnableTransClr(EN_GOP_TRANSCLR_FMT fmt, bool enable) {
    record("HApi_GOP_GWIN_EnableTransClr", {fmt, enable}, 1);
    return 1;
}

int HApi_GOP_GWIN_SetHMirror(bool enable) { return mirror("HApi_GOP_GWIN_SetHMirror", &Plane::hMirror, enable); }
int HApi_GOP_GWIN_SetVMirror(bool enable) { return mirror("HApi_GOP_GWIN_SetVMirror", &Plane::vMirror, enable); }

int HApi_GOP_GWIN_Set_HSCALE(bool enable, uint16_t src, uint16_t dst) {
    return scale("HApi_GOP_GWIN_Set_HSCALE", &Plane::hSrc, &Plane::hDst, enable, src, dst);
}
int HApi_GOP_GWIN_Set_VSCALE(bool enable, uint16_t src, uint16_t dst) {
    return scale("HApi_GOP_GWIN_Set_VSCALE", &Plane::vSrc, &Plane::vDst, enable, src, dst);
}

int HApi_GOP_GWIN_Set_STRETCHWIN(uint8_t gop, EN_GOP_DST_TYPE dst, uint16_t x, uint16_t y, uint16_t width,
                                 uint16_t height) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validGop(s, gop);
    if (ok) {
        Plane& p = s.planes[gop];
        // Only x and y move the picture; width and height are stored for sim::plane. The scaling
        // ratio comes from the separate source and destination sizes.
        p.stretchX = x, p.stretchY = y, p.stretchW = width, p.stretchH = height;
        compose(s);
    }
    record("HApi_GOP_GWIN_Set_STRETCHWIN", {gop, dst, x, y, width, height}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_SetResolution_32FB(uint8_t gwin, uint32_t fbId, const GOP_GwinInfo* info,
                                     const GOP_StretchInfo* stretch, EN_GOP_STRETCH_DIRECTION direction,
                                     uint16_t dstWidth, uint16_t dstHeight) {
    State& s = ready();
    Guard g(s.lock);
    // The id is range-checked before it indexes the array, and the injected fault comes last so
    // that bad arguments do not consume it.
    bool ok = info && stretch && validGwin(s, gwin) && fbId < static_cast<uint32_t>(kMaxFb) && s.fbs[fbId].used &&
              dstWidth > 0 && dstHeight > 0 && !fault("HApi_GOP_GWIN_SetResolution_32FB");
    if (ok) {
        Window& w = s.windows[gwin];
        w.fb = static_cast<int>(fbId);
        // Read before the window's info is overwritten. If the new info has no pitch, the window's
        // earlier one is kept, or the object's if there was none.
        uint16_t pitch = w.info.u16RBlkHRblkSize ? w.info.u16RBlkHRblkSize : s.fbs[fbId].pitch;
        // The address comes from the caller's info too, not from the object.
        w.info = *info;
        if (!w.info.u16RBlkHRblkSize) w.info.u16RBlkHRblkSize = pitch;
        Plane& p = s.planes[w.gop];
        uint16_t srcW = info->u16DispHPixelEnd - info->u16DispHPixelStart;
        uint16_t srcH = info->u16DispVPixelEnd - info->u16DispVPixelStart;
        // The direction is a bit mask, and a direction not named keeps its earlier scaling. A
        // window 1280 wide with a destination of 1920 stores 1280 and 1920, so the compositor
        // draws it 1920 wide.
        if (direction & E_GOP_H_STRETCH) p.hSrc = srcW, p.hDst = dstWidth;
        if (direction & E_GOP_V_STRETCH) p.vSrc = srcH, p.vDst = dstHeight;
        p.stretchX = stretch->x, p.stretchY = stretch->y, p.stretchW = stretch->width, p.stretchH = stretch->height;
        compose(s);
    }
    record("HApi_GOP_GWIN_SetResolution_32FB",
           {gwin, fbId, info ? info->u16DispHPixelStart : 0, info ? info->u16DispVPixelStart : 0,
            info ? info->u16DispHPixelEnd : 0, info ? info->u16DispVPixelEnd : 0,
            info ? static_cast<int64_t>(info->u32DRAMRBlkStart) : 0, stretch ? stretch->eDstType : 0, direction,
            dstWidth, dstHeight},
           result(ok));
    return result(ok);
}

uint8_t HApi_GOP_GWIN_GetCurrentGOP(void) {
    State& s = ready();
    Guard g(s.lock);
    record("HApi_GOP_GWIN_GetCurrentGOP", {}, s.currentGop);
    return static_cast<uint8_t>(s.currentGop);
}

int HApi_GOP_GWIN_SwitchGOP(uint8_t gop) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validGop(s, gop);
    // Selects the plane that the mirror and scale calls act on.
    if (ok) s.currentGop = gop;
    record("HApi_GOP_GWIN_SwitchGOP", {gop}, result(ok));
    return result(ok);
}

int HApi_GOP_GWIN_BeginDraw(void) {
    // Begin and end do not batch anything; calls that compose do so at once, inside or outside the
    // pair.
    record("HApi_GOP_GWIN_BeginDraw", {}, 1);
    return 1;
}
int HApi_GOP_GWIN_EndDraw(void) {
    record("HApi_GOP_GWIN_EndDraw", {}, 1);
    return 1;
}
int HApi_GOP_GWIN_SetForceWrite(bool enable) {
    record("HApi_GOP_GWIN_SetForceWrite", {enable}, 1);
    return 1;
}
int HApi_GOP_GWIN_SetBnkForceWrite(uint8_t gop, bool enable) {
    State& s = ready();
    Guard g(s.lock);
    // Only the plane id matters to the result; the flag is journalled and not stored.
    bool ok = validGop(s, gop);
    record("HApi_GOP_GWIN_SetBnkForceWrite", {gop, enable}, result(ok));
    return result(ok);
}
int HApi_GOP_GWIN_UpdateRegOnce(bool once) {
    record("HApi_GOP_GWIN_UpdateRegOnce", {once}, 1);
    return 1;
}
int HApi_GOP_GWIN_UpdateRegOnceEx(bool once, bool sync) {
    record("HApi_GOP_GWIN_UpdateRegOnceEx", {once, sync}, 1);
    return 1;
}

bool HApi_GOP_IsRegUpdated(uint8_t gop) {
    State& s = ready();
    bool ok;
    {
        // The lock covers just the id check and is released before the fault lookup and the
        // journal.
        Guard g(s.lock);
        ok = validGop(s, gop);
    }
    ok = ok && !fault("HApi_GOP_IsRegUpdated");
    record("HApi_GOP_IsRegUpdated", {gop}, ok);
    return ok;
}

int HApi_GOP_Switch_GWIN_2_FB_BY_ADDR(uint8_t gwin, uint64_t address, uint16_t tag, uint16_t* queueCount) {
    State& s = ready();
    Guard g(s.lock);
    // Saved now because the caller's value may be overwritten below, and the journal shows both.
    int64_t asked = queueCount ? *queueCount : -1;
    int rc = 0;
    // The window stores a 32-bit address, so 4 GiB and above is refused.
    if (queueCount && validGwin(s, gwin) && address < (1ull << 32)) {
        if (s.flipFault.times != 0) {
            rc = s.flipFault.result;
            *queueCount = s.flipFault.queueCount;
            // With times at 2, two flips get the set answer and the third succeeds normally. A
            // negative count is never lowered.
            if (s.flipFault.times > 0) --s.flipFault.times;
        } else {
            rc = 1;
        }
        // The flip happens for any nonzero result, including a set one. With 0 the old address
        // stays and no picture is written.
        if (rc) {
            s.windows[gwin].info.u32DRAMRBlkStart = static_cast<uint32_t>(address);
            s.waitTag = tag;
            compose(s);
        }
    } else if (queueCount) {
        *queueCount = 0;
    }
    record("HApi_GOP_Switch_GWIN_2_FB_BY_ADDR",
           {gwin, static_cast<int64_t>(address), tag, asked, queueCount ? *queueCount : -1}, rc);
    return rc;
}

int HApi_GOP_GetChipCaps(EN_GOP_CAPS cap, void* out, uint32_t size) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = out && size == sizeof(uint32_t);
    // The comma keeps both steps in one branch: a word unit of 0 is still copied out, but the call
    // reports failure.
    if (ok && cap == E_GOP_CAP_WORD_UNIT) ok = s.wordUnit != 0, std::memcpy(out, &s.wordUnit, 4);
    else if (ok && cap == E_GOP_CAP_GWIN_NUM) {
        // Counts the windows of all planes together, unlike HApi_GOP_GWIN_GetGwinNum.
        uint32_t n = static_cast<uint32_t>(s.windows.size());
        std::memcpy(out, &n, 4);
    } else ok = false;
    record("HApi_GOP_GetChipCaps", {cap, size}, result(ok));
    return result(ok);
}

int HApi_GOP_GetStatus(EN_GOP_STATUS type, void* out, uint32_t size) {
    State& s = ready();
    Guard g(s.lock);
    // The buffer needs 4 bytes per window, so the default 8 windows take 32; a larger one is
    // accepted and its rest left alone.
    bool ok = out && type == E_GOP_STATUS_GWIN_DST && size >= s.windows.size() * sizeof(uint32_t);
    if (ok) {
        auto* dst = static_cast<uint32_t*>(out);
        // A window has no destination of its own and reports that of its plane.
        for (size_t i = 0; i < s.windows.size(); ++i) dst[i] = static_cast<uint32_t>(s.planes[s.windows[i].gop].dst);
    }
    record("HApi_GOP_GetStatus", {type, size}, result(ok));
    return result(ok);
}

uint8_t HApi_GOP_GWIN_GetGwinNum(uint8_t gop) {
    State& s = ready();
    Guard g(s.lock);
    // An unknown plane gives 0 windows rather than an error code.
    int n = validGop(s, gop) ? s.gwinCounts[gop] : 0;
    record("HApi_GOP_GWIN_GetGwinNum", {gop}, n);
    return static_cast<uint8_t>(n);
}

uint8_t HApi_GOP_GWIN_GetMaxGOPNum(void) {
    State& s = ready();
    Guard g(s.lock);
    record("HApi_GOP_GWIN_GetMaxGOPNum", {}, static_cast<int64_t>(s.planes.size()));
    return static_cast<uint8_t>(s.planes.size());
}

int HApi_GOP_MIUSel(uint8_t gop, uint8_t miu) {
    State& s = ready();
    Guard g(s.lock);
    // Only 0 and 1 are accepted.
    bool ok = validGop(s, gop) && miu <= 1;
    if (ok) s.planes[gop].miu = miu;
    record("HApi_GOP_MIUSel", {gop, miu}, result(ok));
    return result(ok);
}

int HApi_GOP_Set3DOSDMode(uint8_t gwin, uint16_t mainFb, uint16_t subFb, uint16_t mode) {
    State& s = ready();
    Guard g(s.lock);
    bool ok = validGwin(s, gwin);
    record("HApi_GOP_Set3DOSDMode", {gwin, mainFb, subFb, mode}, result(ok));
    return result(ok);
}

int HApi_GFX_Init(const GFX_Config* config) {
    // A null config fails and is journalled with -1 in both places.
    record("HApi_GFX_Init", {config ? config->u8Miu : -1, config ? config->bIsHK : -1}, result(config != nullptr));
    return result(config != nullptr);
}

int HApi_GFX_SetClip(const GFX_Point* v0, const GFX_Point* v1) {
    bool ok = v0 && v1;
    record("HApi_GFX_SetClip", {ok ? v0->x : 0, ok ? v0->y : 0, ok ? v1->x : 0, ok ? v1->y : 0}, result(ok));
    return result(ok);
}

int HApi_GFX_SetDstBufferInfo(const GFX_BufferInfo* info, uint32_t offset) {
    bool ok = info != nullptr;
    record("HApi_GFX_SetDstBufferInfo",
           {ok ? info->u32ColorFmt : 0, ok ? info->u32Addr : 0, ok ? info->u32Pitch : 0, offset}, result(ok));
    return result(ok);
}

int HApi_GFX_BeginDraw(void) {
    record("HApi_GFX_BeginDraw", {}, 1);
    return 1;
}
int HApi_GFX_EndDraw(void) {
    record("HApi_GFX_EndDraw", {}, 1);
    return 1;
}

uint16_t HApi_GFX_GetNextTAGID(bool step) {
    State& s = ready();
    Guard g(s.lock);
    // Without step the current tag is returned again. The tag is 16 bits wide, so 65535 is
    // followed by 0.
    if (step) ++s.tag;
    record("HApi_GFX_GetNextTAGID", {step}, s.tag);
    return s.tag;
}

int HApi_GFX_SetTAGID(uint16_t tag) {
    // The tag is journalled only; the counter behind HApi_GFX_GetNextTAGID does not move.
    record("HApi_GFX_SetTAGID", {tag}, 1);
    return 1;
}

bool HApi_PNL_GetDstInfo(HApi_PNL_DST_DispInfo* info, uint32_t size) {
    // The size must match the record exactly, which guards the write below against a caller built
    // with another layout.
    bool ok = info && size == sizeof(*info);
    if (ok) {
        int w, h;
        // Read at each call, so a changed timing property is seen. For 1920 by 1080 the record
        // holds 1125 and 2200, then the inclusive ranges 0 to 1919 and 0 to 1079.
        panelSize(&w, &h);
        *info = {static_cast<uint32_t>(h + 45), static_cast<uint32_t>(w + 280), 0, static_cast<uint32_t>(w - 1), 0,
                 static_cast<uint32_t>(h - 1)};
    }
    record("HApi_PNL_GetDstInfo", {size}, ok, ok ? info : nullptr, ok ? sizeof(*info) : 0);
    return ok;
}

bool HApi_XC_OSDC_GetDstInfo(HApi_OSDC_DST_DispInfo* info, uint32_t size) {
    // The caller must set the version to 1 beforehand. It is read only after the size has matched.
    bool ok = info && size == sizeof(*info) && info->u32Version == 1;
    if (ok) {
        int w, h;
        panelSize(&w, &h);
        *info = {1, static_cast<uint32_t>(h + 45), static_cast<uint32_t>(w + 280), 0, static_cast<uint32_t>(w - 1), 0,
                 static_cast<uint32_t>(h - 1)};
    }
    record("HApi_XC_OSDC_GetDstInfo", {size}, ok);
    return ok;
}

}  // extern "C"
