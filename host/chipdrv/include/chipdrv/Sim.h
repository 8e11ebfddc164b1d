// Test API of the driver library stand-in: the call journal, fault injection and views of the
// emulated hardware. Not part of the board's library: only tests and host tools include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace chipdrv::sim {

// ---- Core: journal, faults, physical memory --------------------------------------------------

// One journalled call: its name, its arguments (code and value among them), the record it carried
// (if any) as hex, and its result.
struct Call {
    std::string name;
    std::vector<int64_t> args;
    std::string data;  // lowercase hex of the bytes of a record passed or returned; "" when none
    int64_t result = 0;
    // "name(a0, a1, ...) [hex] = result", numbers in decimal.
    std::string text() const;
};

// Every call since the last clear, oldest first (at most the newest 262144).
std::vector<Call> journal();
// Only the calls with this name.
std::vector<Call> journal(const std::string& name);
void clearJournal();
// Free-text lines the stand-in adds to the journal (name "note") to say what it did or did not do.
std::vector<std::string> notes();

// Code wildcard for failCall.
constexpr int64_t kAnyCode = INT64_MIN;
// Makes `name` (with this parameter/info code, or any) fail `times` times (-1: until cleared).
void failCall(const std::string& name, int64_t code = kAnyCode, int times = -1);
void clearFaults();

// Start of memory unit 1 and 2 in the physical address space (what the memory map's
// MIU_INTERVAL and MIU_INTERVAL2 give); defaults 0x80000000 and 0xC0000000.
void setMemoryUnitStart(int unit, uint64_t start);
// Whether [physical, physical + length) lies inside one mapping.
bool isMapped(uint64_t physical, uint64_t length);
// Raw view of physical memory, mapped or not (the hardware's side), up to 4 GiB.
uint8_t* physical(uint64_t address);
uint64_t flushCount();
uint64_t readCount();

// Back to power-on: journal, faults, mappings, memory contents and every area's state.
void reset();

// ---- Audio DSP --------------------------------------------------------------------------------

constexpr int kAudioSlots = 3;

// Slot `slot` answers every allocation with failure (another user holds it).
void setSlotBusy(int slot, bool busy);
// Info 22 of this slot reads `level` instead of the ring's real level; -1 removes the override.
void overrideEsLevel(int slot, int64_t level);
// Any scalar info code (1, 22, 28, 34, ...) of this slot reads `value`; -1 removes the override.
void overrideInfo(int slot, uint32_t code, int64_t value);
// Info 20 of this slot reads this record; clearPcmInfoOverride returns to the engine's own.
void overridePcmInfo(int slot, uint32_t counter, uint32_t address, uint32_t length);
void clearPcmInfoOverride(int slot);
// Ring geometry of a slot (set before the decoder's Init reads it; 0 keeps the default).
void setRingSizes(int slot, uint32_t esSize, uint32_t pcmSize);

// A slot decodes only while enabled (20 = 1), commanded to play (21 = 3) and in play state 8;
// the stop command (21 = 2) empties both rings.
struct SlotView {
    bool allocated = false;
    uint32_t mask = 0;              // decoder-type mask it was allocated with
    bool engine = false;            // the mask has a decoding engine here
    uint32_t madBase = 0;
    uint32_t esBase = 0, esSize = 0, esWriteOffset = 0, esReadOffset = 0, esLevel = 0;
    uint32_t pcmBase = 0, pcmSize = 0;
    uint32_t playState = 0, command = 0, enabled = 0, framesToDecode = 0, pcmLevel = 0;
    uint32_t sampleRate = 0, channels = 0;
    uint64_t esConsumed = 0;        // bytes the engine took out of the ES ring
    uint64_t pcmProduced = 0;       // PCM bytes published
    std::vector<uint8_t> record12;  // last COOK driver record
    std::vector<uint8_t> record13;  // last XPCM driver record
};
SlotView slot(int slot);
// Downmix value last set (SetAC3Info 6): 1 and 2 downmix AC3 and AC3P to stereo.
uint32_t ac3Downmix();
// Sets what SND_GetParam1(14), GetCommAudioInfo(83) and info 34 report.
void setAudioDelayReading(uint32_t ms);
void setR2DecodeState(uintptr_t state);
void setTrueHD(uint32_t enabled);

// ---- Display (graphics planes, windows, flips, compositor, flash) ---------------------------
// Declarations of the display area go below this line.

// Windows per plane (default {4, 2, 1, 1}: 4 planes, 8 windows); resets the display area.
void setGwinCounts(const std::vector<int>& perPlane);
int planeCount();
int windowCount();

struct WindowView {
    bool exists = false;
    int gop = 0;
    bool enabled = false;
    int fb = 0;             // mapped object, GetMax32FBNum() when none
    uint64_t address = 0;   // physical start it shows
    int width = 0, height = 0, pitch = 0;
    bool blending = false;
    int alpha = 0;
};
WindowView window(int gwin);

struct PlaneView {
    bool exists = false;
    bool initialised = false;
    int destination = 0;
    int hSrc = 0, hDst = 0, vSrc = 0, vDst = 0;
    int stretchX = 0, stretchY = 0, stretchW = 0, stretchH = 0;
    bool hMirror = false, vMirror = false;
    int miu = 0;
    int panelWidth = 0, panelHeight = 0;  // from its init record
};
PlaneView plane(int gop);

struct FbView {
    bool exists = false;
    uint64_t address = 0;
    int width = 0, height = 0, pitch = 0, format = 0;
};
FbView fbObject(int id);

// The next `times` flips (-1: all) return `result` with this queue count.
void setFlipResult(int result, uint16_t queueCount, int times);
// Capability 0 (word unit) answers this (default 16; 0 makes the call fail).
void setWordUnit(uint32_t unit);
// How often the panel picture has been written.
uint64_t compositions();
// Faults by name through failCall: "HDrv_FLASH_Read", "HDrv_SERFLASH_Read", "HDrv_SERFLASH_GetInfo",
// "HApi_GOP_GWIN_GetWinInfo", "HApi_GOP_IsRegUpdated", "HApi_GOP_GWIN_SetResolution_32FB",
// "HvOS_HPool_Mapping".

}  // namespace chipdrv::sim
