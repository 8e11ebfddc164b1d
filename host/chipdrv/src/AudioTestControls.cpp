// The audio DSP's test controls (chipdrv/Sim.h): what a test sets or reads beside the driver
// interface.
#include <algorithm>

#include "AudioDsp.h"

namespace chipdrv {
namespace sim {

// Lets a test force slot conditions and read them back while the driver calls use the same Dsp.
// The setters store marks and overrides that setParam and getInfo consult later, so they take
// effect at the next such call. Access to the slots is under the Dsp lock, and a slot number out
// of range is ignored or answered with a default view. The overrides last until they are cleared
// or the area is reset.
void setSlotBusy(int slot, bool busy) {
    if (slot < 0 || slot >= kAudioSlots) return;
    std::lock_guard<std::mutex> g(dsp().lock);
    dsp().slots[slot].busy = busy;
}

// Code 22 is the ES level in getInfo. No lock is taken here because overrideInfo takes it, and the
// mutex is not recursive.
void overrideEsLevel(int slot, int64_t level) { overrideInfo(slot, 22, level); }

void overrideInfo(int slot, uint32_t code, int64_t value) {
    if (slot < 0 || slot >= kAudioSlots) return;
    std::lock_guard<std::mutex> g(dsp().lock);
    // A negative value removes the override; zero is a real value to report.
    if (value < 0) dsp().slots[slot].infoOverride.erase(code);
    else dsp().slots[slot].infoOverride[code] = static_cast<uint32_t>(value);
}

void overridePcmInfo(int slot, uint32_t counter, uint32_t address, uint32_t length) {
    if (slot < 0 || slot >= kAudioSlots) return;
    std::lock_guard<std::mutex> g(dsp().lock);
    dsp().slots[slot].pcmOverride = true;
    dsp().slots[slot].overrideInfo = {counter, address, length};
}

void clearPcmInfoOverride(int slot) {
    if (slot < 0 || slot >= kAudioSlots) return;
    std::lock_guard<std::mutex> g(dsp().lock);
    dsp().slots[slot].pcmOverride = false;
}

void setRingSizes(int slot, uint32_t esSize, uint32_t pcmSize) {
    if (slot < 0 || slot >= kAudioSlots) return;
    std::lock_guard<std::mutex> g(dsp().lock);
    Slot& s = dsp().slots[slot];
    // Zero restores the default size, and larger requests are capped at kRingMax.
    s.esSize = esSize == 0 ? kDefaultEsSize : std::min(esSize, kRingMax);
    s.pcmSize = pcmSize == 0 ? kDefaultPcmSize : std::min(pcmSize, kRingMax);
    // The old offsets may lie outside the new rings, so both start empty again.
    rewind(s);
}

SlotView slot(int slot) {
    SlotView v;
    if (slot < 0 || slot >= kAudioSlots) return v;
    // Held for the whole copy, so the fields belong to one moment.
    std::lock_guard<std::mutex> g(dsp().lock);
    const Slot& s = dsp().slots[slot];
    v.allocated = s.allocated;
    v.mask = s.mask;
    v.engine = s.kind != Kind::None;
    v.madBase = kMadBase;
    v.esBase = s.esBase();
    v.esSize = s.esSize;
    v.esWriteOffset = s.esWrite;
    v.esReadOffset = s.esRead;
    v.esLevel = s.esLevel();
    v.pcmBase = s.pcmBase();
    v.pcmSize = s.pcmSize;
    v.playState = s.playState;
    v.command = s.command;
    v.enabled = s.enabled;
    v.framesToDecode = s.frames;
    v.pcmLevel = s.pcmLevel;
    v.sampleRate = s.rate;
    v.channels = s.channels;
    v.esConsumed = s.esConsumed;
    v.pcmProduced = s.pcmProduced;
    v.record12 = s.record12;
    v.record13 = s.record13;
    return v;
}

uint32_t ac3Downmix() {
    std::lock_guard<std::mutex> g(dsp().lock);
    return dsp().ac3Downmix;
}

void setAudioDelayReading(uint32_t ms) {
    std::lock_guard<std::mutex> g(dsp().lock);
    dsp().delayMs = ms;
}

void setR2DecodeState(uintptr_t state) {
    std::lock_guard<std::mutex> g(dsp().lock);
    dsp().r2State = state;
}

void setTrueHD(uint32_t enabled) {
    std::lock_guard<std::mutex> g(dsp().lock);
    dsp().trueHD = enabled;
}

}  // namespace sim
}  // namespace chipdrv
