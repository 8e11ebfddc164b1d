// Inside the driver library stand-in: state of the display area.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "chipdrv/HApiGop.h"

namespace chipdrv::display {

constexpr int kMaxFb = 32;
constexpr uint8_t kNoFb = kMaxFb;

struct Fb {
    bool used = false;
    uint32_t addr = 0;
    uint16_t width = 0, height = 0, pitch = 0, fmt = 0;
};

struct Window {
    int gop = 0;
    bool enabled = false;
    int fb = kNoFb;
    GOP_GwinInfo info{};
    bool blending = false;
    uint8_t alpha = 0;
};

struct Plane {
    bool initialised = false;
    GOP_InitInfo init{};
    int dst = E_GOP_DST_OP0;
    uint16_t hSrc = 0, hDst = 0, vSrc = 0, vDst = 0;  // 0: no scaling
    uint16_t stretchX = 0, stretchY = 0, stretchW = 0, stretchH = 0;
    bool hMirror = false, vMirror = false;
    int miu = 0;
};

struct FlipFault {
    int result = 1;
    uint16_t queueCount = 0;
    int times = 0;  // flips still answered this way; -1: until reset
};

struct Hardware {
    std::vector<int> gwinCounts;
    std::vector<Window> windows;
    std::vector<Plane> planes;
    std::array<Fb, kMaxFb> fbs{};
    int currentGop = 0;
    int currentGwin = 0;
    uint16_t tag = 0;
    uint16_t waitTag = 0;
    uint32_t wordUnit = 16;
    FlipFault flipFault;
    uint64_t compositions = 0;
    GOP_SetFBFmtCB fbFmtCb = nullptr;
};

struct State : Hardware {
    std::recursive_mutex lock;
};

State& ready();  // the state, laid out on first use
bool validGwin(const State& s, int gwin);
bool validGop(const State& s, int gop);
bool validFb(int fb);
void panelSize(int* width, int* height);

// Writes what the panel shows to "/tmp/panel.png" (called with the lock held).
void compose(State& s);

}  // namespace chipdrv::display
