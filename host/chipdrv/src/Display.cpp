// Display area: graphics planes and windows over the emulated physical memory, the blitter's
// tags, the panel's output timing, and the compositor that writes what the panel shows.
#include "Display.h"

#include <cutils/properties.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "Core.h"
#include "chipdrv/HApiGop.h"
#include "chipdrv/Sim.h"

namespace chipdrv::display {

// Holds the one display state and gives tests their view of it. The layout is built from the
// window counts per plane, either on first use through ready, by a reset, or by setGwinCounts.
// Users call ready first and then take the lock themselves, since ready releases it before
// returning. The views are copies, and an unknown id yields one whose exists flag was never set.
State& state() {
    static State* s = new State;
    return *s;
}

void resetLocked(State& s) {
    // Saved first, because the next line wipes the counts with the rest of the hardware. That
    // assignment covers only the Hardware part, so the mutex being held is untouched.
    std::vector<int> counts = s.gwinCounts;
    static_cast<Hardware&>(s) = Hardware();
    s.gwinCounts = counts.empty() ? std::vector<int>{4, 2, 1, 1} : counts;
    int total = 0;
    for (int c : s.gwinCounts) total += c;
    s.windows.assign(total, Window());
    // Window numbers run on from plane to plane: counts {4, 2, 1, 1} give windows 0 to 3 to plane
    // 0, 4 and 5 to plane 1, 6 to plane 2 and 7 to plane 3.
    for (size_t p = 0, w = 0; p < s.gwinCounts.size(); ++p)
        for (int i = 0; i < s.gwinCounts[p]; ++i) s.windows[w++].gop = static_cast<int>(p);
    s.planes.assign(s.gwinCounts.size(), Plane());
}

namespace {
const bool registered = onReset([] {
    State& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // resetLocked keeps the current counts, so a layout chosen by a test has to be replaced here.
    s.gwinCounts = {4, 2, 1, 1};
    resetLocked(s);
});
}  // namespace

State& ready() {
    State& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // An empty window list marks a state that has not been laid out yet.
    if (s.windows.empty()) resetLocked(s);
    return s;
}

bool validGwin(const State& s, int gwin) { return gwin >= 0 && gwin < static_cast<int>(s.windows.size()); }
bool validGop(const State& s, int gop) { return gop >= 0 && gop < static_cast<int>(s.planes.size()); }
bool validFb(int fb) { return fb >= 0 && fb < kMaxFb; }

void panelSize(int* width, int* height) {
    char v[PROPERTY_VALUE_MAX];
    int w = 1920, h = 1080;
    if (property_get("host.panel.timing", v, "") > 0) {
        int a = 0, b = 0;
        // "1280x720" gives 1280 by 720. Text that does not parse, or a side outside 1 to 8192,
        // leaves 1920 by 1080.
        if (sscanf(v, "%dx%d", &a, &b) == 2 && a > 0 && b > 0 && a <= 8192 && b <= 8192) w = a, h = b;
    }
    *width = w;
    *height = h;
}

}  // namespace chipdrv::display

namespace chipdrv::sim {

using namespace chipdrv::display;

void setGwinCounts(const std::vector<int>& perPlane) {
    State& s = state();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // An empty list falls back to the default layout. Frame buffer objects, flip faults and the
    // composition count are lost too.
    s.gwinCounts = perPlane;
    resetLocked(s);
}

int planeCount() {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    return static_cast<int>(s.planes.size());
}

int windowCount() {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    return static_cast<int>(s.windows.size());
}

WindowView window(int gwin) {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    WindowView v;
    if (!validGwin(s, gwin)) return v;
    const Window& w = s.windows[gwin];
    v.exists = true;
    v.gop = w.gop;
    v.enabled = w.enabled;
    v.fb = w.fb;
    v.address = w.info.u32DRAMRBlkStart;
    // The end is exclusive: start 0 and end 1280 give a width of 1280.
    v.width = w.info.u16DispHPixelEnd - w.info.u16DispHPixelStart;
    v.height = w.info.u16DispVPixelEnd - w.info.u16DispVPixelStart;
    v.pitch = w.info.u16RBlkHRblkSize;
    v.blending = w.blending;
    v.alpha = w.alpha;
    return v;
}

PlaneView plane(int gop) {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    PlaneView v;
    if (!validGop(s, gop)) return v;
    const Plane& p = s.planes[gop];
    v.exists = true;
    v.initialised = p.initialised;
    v.destination = p.dst;
    v.hSrc = p.hSrc, v.hDst = p.hDst, v.vSrc = p.vSrc, v.vDst = p.vDst;
    v.stretchX = p.stretchX, v.stretchY = p.stretchY, v.stretchW = p.stretchW, v.stretchH = p.stretchH;
    v.hMirror = p.hMirror, v.vMirror = p.vMirror;
    v.miu = p.miu;
    v.panelWidth = p.init.u16PanelWidth, v.panelHeight = p.init.u16PanelHeight;
    return v;
}

FbView fbObject(int id) {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    FbView v;
    if (!validFb(id) || !s.fbs[id].used) return v;
    const Fb& f = s.fbs[id];
    v.exists = true;
    v.address = f.addr, v.width = f.width, v.height = f.height, v.pitch = f.pitch, v.format = f.fmt;
    return v;
}

void setFlipResult(int result, uint16_t queueCount, int times) {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // A positive count is used up flip by flip, a negative one stays until reset, and 0 returns to
    // normal answers.
    s.flipFault = {result, queueCount, times};
}

void setWordUnit(uint32_t unit) {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Zero makes the word-unit query in HApi_GOP_GetChipCaps fail.
    s.wordUnit = unit;
}

uint64_t compositions() {
    State& s = ready();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    return s.compositions;
}

}  // namespace chipdrv::sim
