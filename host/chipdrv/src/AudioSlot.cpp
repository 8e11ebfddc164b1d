// The DSP's slots: allocation, the play state and commands, the rings, and the step that moves
// ES through the engine into one published PCM block at a time (a new one only after the last
// was consumed). Decoding is synchronous: a new ES write offset (16) or a PCM-consumed report
// (17) steps the slot.
#include <algorithm>
#include <cstring>

#include "AudioDsp.h"

namespace chipdrv {

// Moves ES bytes from a slot's ring in physical memory through the engine into pending PCM, and
// from there into the PCM ring as one outstanding block at a time. setParam drives this: code 18
// maps the rings and opens the engine, 16 moves the write offset, 17 releases the published block,
// and 19 frees the slot. Codes 16 and 17 run step on the calling thread, and getInfo reads back
// levels, addresses and the last block. The slots live in one Dsp that is never deleted; setParam
// and getInfo do not take its lock themselves.
Dsp& dsp() {
    static Dsp* d = new Dsp;
    return *d;
}

const Slot* Slot::slotsBase() { return dsp().slots; }

int slotIndex(const Slot& s) { return static_cast<int>(&s - dsp().slots); }

// Empties both rings and whatever the engine held: the decoder starts over.
void rewind(Slot& s) {
    // The block counter and the consumed and produced totals survive a rewind; freeSlot is what
    // clears them.
    s.esWrite = s.esRead = s.pcmWrite = 0;
    s.pending.clear();
    s.pendingHead = 0;
    s.outstanding = false;
    s.info.u32Address = s.pcmBase();
    s.info.u32Length = 0;
    resetEngine(s);
}

namespace {

void publish(Slot& s) {
    uint32_t unit = std::max<uint32_t>(s.frameBytes, 1);
    size_t len = std::min<size_t>({s.pendingSize(), kBlockMax, s.pcmSize});
    // Cuts to whole frames: with 4-byte frames, 10 pending bytes publish 8 and leave 2. Less than
    // one frame goes out as it is, so a short tail cannot get stuck.
    if (len >= unit) len = len / unit * unit;
    const uint8_t* src = s.pending.data() + s.pendingHead;
    uint8_t* ring = physicalBase() + s.pcmBase();
    // A block may wrap: in a 1000-byte ring at offset 900, 300 bytes go as 100 at the end and 200
    // at the start, and the next write offset is 200.
    size_t first = std::min<size_t>(len, s.pcmSize - s.pcmWrite);
    std::memcpy(ring + s.pcmWrite, src, first);
    std::memcpy(ring, src + first, len - first);
    s.info.u32Counter += 1;
    s.info.u32Address = s.pcmBase() + s.pcmWrite;
    s.info.u32Length = static_cast<uint32_t>(len);
    s.pcmWrite = static_cast<uint32_t>((s.pcmWrite + len) % s.pcmSize);
    s.pendingHead += len;
    s.pcmProduced += len;
    s.outstanding = true;
}

// Codes 8, 20 and 21 only store these values, so decoding begins at the next code 16 or 17.
bool decoding(const Slot& s) { return s.allocated && s.enabled == 1 && s.command == 3 && s.playState == 8; }

void step(Slot& s) {
    std::vector<uint8_t> chunk;
    for (;;) {
        // Publishing comes before the decoding check, so PCM already decoded still goes out after
        // decoding stops. While a block is outstanding, the loop decodes ahead until kPendingMax
        // is reached.
        if (!s.outstanding && s.pendingSize() > 0) {
            publish(s);
            continue;
        }
        if (!decoding(s) || s.pendingSize() >= kPendingMax) return;
        uint32_t level = s.esLevel();
        if (level == 0) return;
        // A read stops at the ring's end; the next pass takes the rest from offset 0.
        size_t take = std::min<size_t>({level, s.esSize - s.esRead, kFeedMax});
        // The decoder library may read past the input, so the copy carries zeroed padding that the
        // ring cannot offer.
        chunk.assign(take + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(chunk.data(), physicalBase() + s.esBase() + s.esRead, take);
        s.esRead = static_cast<uint32_t>((s.esRead + take) % s.esSize);
        s.esConsumed += take;
        feed(s, chunk.data(), take);
    }
}

void freeSlot(Slot& s) {
    closeEngine(s);
    s.allocated = false;
    s.mask = 0;
    s.kind = Kind::None;
    s.playState = s.command = s.enabled = 0;
    s.esConsumed = s.pcmProduced = 0;
    s.rate = s.channels = 0;
    // Must precede rewind, which fills in the PCM base address again.
    s.info = {};
    rewind(s);
}

void mapRings() { mapRange(kMadBase, kSlotArea * (1 + sim::kAudioSlots)); }

// One-based position in the table: 8000 gives 1, 48000 gives 9, an unlisted rate 0.
int rateIndex(uint32_t rate) {
    static const uint32_t rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (int i = 0; i < 9; ++i)
        if (rates[i] == rate) return i + 1;
    return 0;
}

const bool registered = onReset([] {
    Dsp& d = dsp();
    std::lock_guard<std::mutex> g(d.lock);
    for (Slot& s : d.slots) {
        freeSlot(s);
        // freeSlot leaves the busy mark, ring sizes and overrides alone, so they outlast code 19
        // and are cleared only here.
        s.busy = false;
        s.esSize = kDefaultEsSize;
        s.pcmSize = kDefaultPcmSize;
        s.infoOverride.clear();
        s.pcmOverride = false;
        s.record12.clear();
        s.record13.clear();
        s.frames = s.pcmLevel = 0;
    }
    d.ac3Downmix = 0;
    d.delayMs = 0;
    d.r2State = 0;
    d.trueHD = 0;
    d.securityMode = 0;
});

}  // namespace

int setParam(Slot& s, uint32_t code, uintptr_t value) {
    switch (code) {
    case 8: s.playState = static_cast<uint32_t>(value); return 1;
    case 12:
    case 13: {
        if (value == 0) return 0;
        // The caller must supply this many readable bytes; they are copied.
        size_t n = code == 12 ? 56 : 12;
        auto* p = reinterpret_cast<const uint8_t*>(value);
        (code == 12 ? s.record12 : s.record13).assign(p, p + n);
        if (code == 13 && s.allocated && s.mask == kMaskXpcm) openEngine(s);
        return 1;
    }
    case 15: s.frames = static_cast<uint32_t>(value); return 1;
    case 16: {
        uint32_t esOffset = s.esBase() - kMadBase;
        // The value counts from kMadBase, not from the slot's ring. If the ring starts 0x1000
        // above it and holds 0x800 bytes, 0x1000 to 0x17FF are accepted and stored as 0 to 0x7FF.
        if (value < esOffset || value - esOffset >= s.esSize) return 0;
        s.esWrite = static_cast<uint32_t>(value - esOffset);
        step(s);
        return 1;
    }
    case 17:
        if (s.outstanding) s.outstanding = false;
        step(s);
        return 1;
    case 18:
        if (s.busy || s.allocated || value == 0) return 0;
        mapRings();
        s.allocated = true;
        s.mask = static_cast<uint32_t>(value);
        openEngine(s);
        return 1;
    case 19: freeSlot(s); return 1;
    case 20: s.enabled = static_cast<uint32_t>(value); return 1;
    case 21:
        s.command = static_cast<uint32_t>(value);
        if (value == 2) rewind(s);
        return 1;
    case 22: s.pcmLevel = static_cast<uint32_t>(value); return 1;
    default: return 0;
    }
}

int getInfo(Slot& s, uint32_t code, void* out) {
    if (out == nullptr) return 0;
    uint32_t v = 0;
    switch (code) {
    case 1: v = static_cast<uint32_t>(rateIndex(s.rate)); break;
    case 20:
        std::memcpy(out, s.pcmOverride ? &s.overrideInfo : &s.info, sizeof(HApi_AUDIO_PcmInfo));
        return 1;
    case 22: v = s.esLevel(); break;
    case 23: mapRings(); v = s.esBase(); break;
    case 24: v = s.esSize; break;
    case 25: mapRings(); v = s.pcmBase(); break;
    case 26: v = s.pcmSize; break;
    case 28: v = static_cast<uint32_t>(s.esConsumed / 2); break;
    case 29: v = kMadBase; break;
    case 34: v = dsp().trueHD; break;
    default: return 0;
    }
    // Code 20 and unknown codes have returned by now, so an override here affects only the codes
    // listed above.
    auto o = s.infoOverride.find(code);
    if (o != s.infoOverride.end()) v = o->second;
    std::memcpy(out, &v, sizeof v);
    return 1;
}

}  // namespace chipdrv
