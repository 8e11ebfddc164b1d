// Inside the audio decoder DSP stand-in: 3 slots, each with an ES ring and a PCM ring in the
// emulated physical memory, and the state the driver entry points, the slot state machine, the
// decoding engine and the test controls share. Everything here is used under Dsp::lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "Core.h"
#include "chipdrv/HApiAudio.h"
#include "chipdrv/Sim.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace chipdrv {

constexpr uint32_t kMadBase = 0x28000000;
constexpr uint32_t kSlotArea = 0x100000;  // ES ring, then the PCM ring at half of it
constexpr uint32_t kRingMax = kSlotArea / 2;
constexpr uint32_t kDefaultEsSize = 0x40000;
constexpr uint32_t kDefaultPcmSize = 0x40000;
constexpr size_t kPendingMax = 0x10000;  // decoded PCM held before the engine stops taking ES
constexpr uint32_t kBlockMax = 0x4000;
constexpr size_t kFeedMax = 0x4000;

constexpr uint32_t kMaskXpcm = 0x2, kMaskMpeg = 0x4, kMaskMp3 = 0x8, kMaskAc3 = 0x10, kMaskAc3p = 0x20,
                   kMaskAac = 0x40, kMaskDts = 0x2000, kMaskFlac = 0x4000, kMaskAmrNb = 0x40000,
                   kMaskAmrWb = 0x80000, kMaskDtsLbr = 0x200000, kMaskTrueHdBypass = 0x400000,
                   kMaskDtsHd = 0x800000;

enum class Kind { None, Codec, Xpcm, Bypass };

struct Slot {
    bool busy = false;
    bool allocated = false;
    uint32_t mask = 0;
    Kind kind = Kind::None;
    uint32_t esSize = kDefaultEsSize, pcmSize = kDefaultPcmSize;
    uint32_t esWrite = 0, esRead = 0, pcmWrite = 0;  // offsets inside the rings
    uint32_t playState = 0, command = 0, enabled = 0, frames = 0, pcmLevel = 0;
    std::map<uint32_t, uint32_t> infoOverride;
    bool pcmOverride = false;
    HApi_AUDIO_PcmInfo overrideInfo{};
    HApi_AUDIO_PcmInfo info{};
    bool outstanding = false;
    std::vector<uint8_t> pending;
    size_t pendingHead = 0;
    uint32_t frameBytes = 4;
    uint32_t rate = 0, channels = 0;
    uint64_t esConsumed = 0, pcmProduced = 0;
    std::vector<uint8_t> record12, record13;
    size_t magicLeft = 0;  // stream-header bytes still to skip (AMR files)
    // A FLAC file's "fLaC" header and metadata, gathered until complete: the decoder gets its
    // STREAMINFO as set-up data, the parser only the frames.
    std::vector<uint8_t> flacHeader;
    bool flacHeaderDone = true;
    // FLAC frames gathered here: libavcodec's FLAC parser holds several frames back for its own
    // checks, which without an end of stream would never come out. A frame ends where the next
    // sync code starts and its CRC-16 checks; so only the last frame waits.
    std::vector<uint8_t> flacFrames;
    size_t flacScanned = 0;
    // Offsets in flacFrames of frame headers seen after the frame being gathered: where the
    // stream resynchronises when that frame turns out damaged.
    std::vector<size_t> flacCandidates;
    size_t flacMaxFrame = 0;  // a span longer than this holds no good frame at its start
    std::vector<uint8_t> carry;  // XPCM bytes short of a whole sample frame
    // libavcodec engine
    AVCodecParserContext* parser = nullptr;
    AVCodecContext* ctx = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* swr = nullptr;
    AVChannelLayout swrIn{}, swrOut{};
    int swrRate = 0, swrFormat = -1;
    bool xpcmCopy = false;

    uint32_t base() const { return kMadBase + kSlotArea * (1 + static_cast<uint32_t>(this - slotsBase())); }
    uint32_t esBase() const { return base(); }
    uint32_t pcmBase() const { return base() + kRingMax; }
    uint32_t esLevel() const { return (esWrite + esSize - esRead) % esSize; }
    size_t pendingSize() const { return pending.size() - pendingHead; }
    static const Slot* slotsBase();
};

struct Dsp {
    std::mutex lock;
    Slot slots[sim::kAudioSlots];
    uint32_t ac3Downmix = 0;
    uint32_t delayMs = 0;
    uintptr_t r2State = 0;
    uint32_t trueHD = 0;
    uintptr_t securityMode = 0;
};

Dsp& dsp();
int slotIndex(const Slot& s);

// The decoding engine (libavcodec): AudioEngine.cpp.
const char* maskName(uint32_t mask);
void openEngine(Slot& s);
void closeEngine(Slot& s);
// Drops what the engine holds, as at a new stream.
void resetEngine(Slot& s);
// Hands `n` ES bytes (padded for libavcodec) to the slot's engine.
void feed(Slot& s, uint8_t* data, size_t n);
void appendPending(Slot& s, const uint8_t* data, size_t n);

// The slot state machine: AudioSlot.cpp.
void rewind(Slot& s);
int setParam(Slot& s, uint32_t code, uintptr_t value);
int getInfo(Slot& s, uint32_t code, void* out);

}  // namespace chipdrv
