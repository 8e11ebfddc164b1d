// The audio decoder DSP: 3 slots, each with an ES ring and a PCM ring in the emulated physical
// memory. Decoding is synchronous: a new ES write offset (16) or a PCM-consumed report (17) steps
// the slot's engine, which takes ES out of the ring, decodes it while the slot plays and is
// enabled, and publishes one PCM block at a time (a new one only after the last was consumed).
#include "Core.h"
#include "chipdrv/HApiAudio.h"
#include "chipdrv/Sim.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/crc.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace chipdrv {
namespace {

constexpr uint32_t kMadBase = 0x28000000;
// The slot areas begin one area above kMadBase: slot 0 has its ES ring at 0x28100000 and its PCM
// ring at 0x28180000, and slot 2 starts at 0x28300000.
constexpr uint32_t kSlotArea = 0x100000;  // ES ring, then the PCM ring at half of it
constexpr uint32_t kRingMax = kSlotArea / 2;
constexpr uint32_t kDefaultEsSize = 0x40000;
constexpr uint32_t kDefaultPcmSize = 0x40000;
// Checked before each ES chunk is taken, not during decoding, so the held PCM can pass this limit
// by what one chunk decodes to.
constexpr size_t kPendingMax = 0x10000;  // decoded PCM held before the engine stops taking ES
constexpr uint32_t kBlockMax = 0x4000;
constexpr size_t kFeedMax = 0x4000;

constexpr uint32_t kMaskXpcm = 0x2, kMaskMpeg = 0x4, kMaskMp3 = 0x8, kMaskAc3 = 0x10, kMaskAc3p = 0x20,
                   kMaskAac = 0x40, kMaskDts = 0x2000, kMaskFlac = 0x4000, kMaskAmrNb = 0x40000,
                   kMaskAmrWb = 0x80000, kMaskDtsLbr = 0x200000, kMaskTrueHdBypass = 0x400000,
                   kMaskDtsHd = 0x800000;

enum class Kind { None, Codec, Xpcm, Bypass };

// One decoder slot. The ring bytes live in the emulated physical memory and only offsets are kept
// here; pending holds decoded PCM not yet copied to the PCM ring. The ring addresses follow from
// the slot's position in the Dsp array, so a Slot copied elsewhere would compute wrong ones.
struct Slot {
    bool busy = false;
    bool allocated = false;
    uint32_t mask = 0;
    Kind kind = Kind::None;
    uint32_t esSize = kDefaultEsSize, pcmSize = kDefaultPcmSize;
    uint32_t esWrite = 0, esRead = 0, pcmWrite = 0;  // offsets inside the rings
    uint32_t playState = 0, command = 0, enabled = 0, frames = 0, pcmLevel = 0;
    // Changes only what getInfo reports, not what the engine does, and stays in force when the
    // slot is freed.
    std::map<uint32_t, uint32_t> infoOverride;
    bool pcmOverride = false;
    HApi_AUDIO_PcmInfo overrideInfo{};
    HApi_AUDIO_PcmInfo info{};
    // True from the publishing of a block until code 17 or a rewind. No other block is published
    // meanwhile, so info keeps describing the block being read.
    bool outstanding = false;
    std::vector<uint8_t> pending;
    // Bytes before this index are already published; appendPending removes them later.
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
    // Offset in flacFrames where the search for the next sync code resumes, so earlier bytes are
    // not tested again on each call.
    size_t flacScanned = 0;
    std::vector<uint8_t> carry;  // XPCM bytes short of a whole sample frame
    // libavcodec engine
    AVCodecParserContext* parser = nullptr;
    AVCodecContext* ctx = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* swr = nullptr;
    AVChannelLayout swrIn{}, swrOut{};
    // The input the converter was built for; convert compares each frame with it. A format of -1
    // means no converter has been set up.
    int swrRate = 0, swrFormat = -1;
    // True for 16-bit linear XPCM, which is copied unchanged; false sends the data through
    // libavcodec.
    bool xpcmCopy = false;

    uint32_t base() const { return kMadBase + kSlotArea * (1 + static_cast<uint32_t>(this - slotsBase())); }
    uint32_t esBase() const { return base(); }
    uint32_t pcmBase() const { return base() + kRingMax; }
    // Adding esSize keeps the unsigned subtraction from wrapping: write 0x100, read 0x3FF00 and
    // size 0x40000 give 0x200. Equal offsets mean empty, so a ring holds at most esSize - 1 bytes.
    uint32_t esLevel() const { return (esWrite + esSize - esRead) % esSize; }
    size_t pendingSize() const { return pending.size() - pendingHead; }
    static const Slot* slotsBase();
};

// The slots and the settings they share. Entry points and test calls take the lock; the helpers
// below expect it to be held and must not take it again, because std::mutex is not recursive.
struct Dsp {
    std::mutex lock;
    Slot slots[sim::kAudioSlots];
    uint32_t ac3Downmix = 0;
    uint32_t delayMs = 0;
    uintptr_t r2State = 0;
    uint32_t trueHD = 0;
    uintptr_t securityMode = 0;
};

// Created on first use and never destroyed, so it outlives static objects that still use it at
// process exit.
Dsp& dsp() {
    static Dsp* d = new Dsp;
    return *d;
}

const Slot* Slot::slotsBase() { return dsp().slots; }

// Names for the notes. It also knows masks that have no engine here, such as WMA and COOK. Each
// mask that codecFor maps needs a name as well, since openEngine appends the name to a string
// without a null check on that path.
const char* maskName(uint32_t mask) {
    switch (mask) {
    case kMaskXpcm: return "XPCM";
    case kMaskMpeg: return "MPEG";
    case kMaskMp3: return "MP3";
    case kMaskAc3: return "AC3";
    case kMaskAc3p: return "AC3P";
    case kMaskAac: return "AAC";
    case kMaskDts: return "DTS";
    case kMaskFlac: return "FLAC";
    case kMaskAmrNb: return "AMR-NB";
    case kMaskAmrWb: return "AMR-WB";
    case kMaskDtsLbr: return "DTSLBR";
    case kMaskTrueHdBypass: return "TRUEHD_BYPASS";
    case kMaskDtsHd: return "DTS_HD";
    case 0x800: return "WMA";
    case 0x1000: return "COOK";
    case 0x8000: return "VORBIS";
    case 0x100000: return "DRA";
    default: return nullptr;
    }
}

// Several masks may share a decoder: the three DTS masks all use libavcodec's one DTS decoder.
// AV_CODEC_ID_NONE sends openEngine to its "no engine" note.
AVCodecID codecFor(uint32_t mask) {
    switch (mask) {
    case kMaskMpeg: return AV_CODEC_ID_MP2;
    case kMaskMp3: return AV_CODEC_ID_MP3;
    case kMaskAc3: return AV_CODEC_ID_AC3;
    case kMaskAc3p: return AV_CODEC_ID_EAC3;
    case kMaskAac: return AV_CODEC_ID_AAC;
    case kMaskDts:
    case kMaskDtsLbr:
    case kMaskDtsHd: return AV_CODEC_ID_DTS;
    case kMaskFlac: return AV_CODEC_ID_FLAC;
    case kMaskAmrNb: return AV_CODEC_ID_AMR_NB;
    case kMaskAmrWb: return AV_CODEC_ID_AMR_WB;
    default: return AV_CODEC_ID_NONE;
    }
}

int slotIndex(const Slot& s) { return static_cast<int>(&s - dsp().slots); }

// Can run on a slot that is partly opened or already closed: the free functions accept null and
// reset the pointers they are given. The parser is passed by value, so its pointer has to be
// cleared by hand.
void closeEngine(Slot& s) {
    av_parser_close(s.parser);
    s.parser = nullptr;
    avcodec_free_context(&s.ctx);
    av_packet_free(&s.pkt);
    av_frame_free(&s.frame);
    swr_free(&s.swr);
    av_channel_layout_uninit(&s.swrIn);
    av_channel_layout_uninit(&s.swrOut);
    s.swrRate = 0;
    s.swrFormat = -1;
}

// Empties both rings and whatever the engine held: the decoder starts over.
void rewind(Slot& s) {
    // The block counter and the byte totals are left alone, so after a stop the next block still
    // gets a new counter value.
    s.esWrite = s.esRead = s.pcmWrite = 0;
    s.pending.clear();
    s.pendingHead = 0;
    s.carry.clear();
    s.outstanding = false;
    s.info.u32Address = s.pcmBase();
    s.info.u32Length = 0;
    if (s.ctx != nullptr) avcodec_flush_buffers(s.ctx);
    // libavcodec has no flush for parsers, so a partly gathered frame is dropped by replacing the
    // parser.
    if (s.parser != nullptr) {
        av_parser_close(s.parser);
        s.parser = av_parser_init(codecFor(s.mask));
    }
    // Derived from the mask, so callers change the mask before they rewind: AMR-NB skips 6 bytes,
    // AMR-WB 9, the rest none.
    s.magicLeft = s.mask == kMaskAmrNb ? 6 : s.mask == kMaskAmrWb ? 9 : 0;
    s.flacHeader.clear();
    s.flacHeaderDone = s.mask != kMaskFlac;
    s.flacFrames.clear();
    s.flacScanned = 0;
}

// Replaces the decoder context but keeps the packet and frame for reuse. A channel count or rate
// of 0 leaves that value to the decoder. False can leave a half-built context, which openEngine
// clears through closeEngine.
bool openCodec(Slot& s, AVCodecID id, int channels, int rate, const uint8_t* extra = nullptr, size_t extraSize = 0) {
    const AVCodec* codec = avcodec_find_decoder(id);
    if (codec == nullptr) return false;
    avcodec_free_context(&s.ctx);
    s.ctx = avcodec_alloc_context3(codec);
    if (s.pkt == nullptr) s.pkt = av_packet_alloc();
    if (s.frame == nullptr) s.frame = av_frame_alloc();
    if (s.ctx == nullptr || s.pkt == nullptr || s.frame == nullptr) return false;
    if (extraSize > 0) {
        // The context owns this buffer and frees it with av_free, so it must come from libavutil's
        // allocator. The zeroed padding is there because libavcodec may read past the end of its
        // input.
        s.ctx->extradata = static_cast<uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
        if (s.ctx->extradata == nullptr) return false;
        std::memcpy(s.ctx->extradata, extra, extraSize);
        s.ctx->extradata_size = static_cast<int>(extraSize);
    }
    // Raw PCM decoders cannot learn the layout from the data, so it has to be set before
    // avcodec_open2.
    if (channels > 0) av_channel_layout_default(&s.ctx->ch_layout, channels);
    if (rate > 0) s.ctx->sample_rate = rate;
    return avcodec_open2(s.ctx, codec, nullptr) == 0;
}

// Sets up the engine for the slot's mask (and, for XPCM, its driver record).
void openEngine(Slot& s) {
    // The old engine goes first, so an allocated slot can be reopened when a new XPCM record
    // arrives. If no branch succeeds, kind stays None and the slot still takes ES, which feed then
    // drops.
    closeEngine(s);
    s.kind = Kind::None;
    s.frameBytes = 4;
    s.xpcmCopy = false;
    int id = slotIndex(s);
    const char* name = maskName(s.mask);
    // Bypass hands the ES bytes on as PCM unchanged. The unit is one byte, so publish never rounds
    // a block down, and the rate and channel count reported are fixed.
    if (s.mask == kMaskTrueHdBypass) {
        s.kind = Kind::Bypass;
        s.frameBytes = 1;
        s.rate = 48000;
        s.channels = 2;
    } else if (s.mask == kMaskXpcm) {
        // These values hold when the slot is allocated before a record has been set with code 13.
        uint32_t type = 1, rate = 48000, channels = 2, bits = 16;
        // The record has the type in bytes 0 to 3, the rate as 16 bits at 4, the channel count
        // less one at 10 and the sample width at 11. A byte 10 of 1 therefore means stereo.
        if (s.record13.size() == 12) {
            std::memcpy(&type, s.record13.data(), 4);
            uint16_t r;
            std::memcpy(&r, s.record13.data() + 4, 2);
            rate = r;
            channels = s.record13[10] + 1u;
            bits = s.record13[11];
        }
        s.rate = rate;
        s.channels = channels;
        if (type == 1 && bits == 16) {
            s.kind = Kind::Xpcm;
            s.xpcmCopy = true;
            s.frameBytes = channels * 2;
        } else if ((type == 6 || type == 7) && openCodec(s, type == 6 ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW,
                                                         static_cast<int>(channels), static_cast<int>(rate))) {
            // A-law and mu-law use one byte per sample but decode to 16 bits, so a stereo sample
            // frame takes 2 bytes of ES and gives 4 of PCM.
            s.kind = Kind::Xpcm;
            s.frameBytes = channels * 2;
        } else {
            closeEngine(s);
            note("slot " + std::to_string(id) + ": no engine for XPCM driver type " + std::to_string(type) +
                 " with " + std::to_string(bits) + " bits: ES discarded, no PCM");
        }
    } else if (codecFor(s.mask) != AV_CODEC_ID_NONE) {
        s.parser = av_parser_init(codecFor(s.mask));
        if (s.parser != nullptr && openCodec(s, codecFor(s.mask), 0, 0)) {
            s.kind = Kind::Codec;
        } else {
            closeEngine(s);
            note("slot " + std::to_string(id) + ": libavcodec has no " + name + " decoder: ES discarded, no PCM");
        }
    } else {
        note("slot " + std::to_string(id) + ": no engine for " + (name ? name : "unknown") + " (mask 0x" +
             [&] { char b[16]; snprintf(b, sizeof b, "%x", s.mask); return std::string(b); }() +
             "): ES discarded, no PCM");
    }
    // Must come last: it sets the header-skipping state for the new mask and empties the rings, so
    // setting an XPCM record on an allocated slot also discards queued data.
    rewind(s);
}

// Published bytes are erased only once they make up at least half of the buffer, which keeps the
// cost of moving the rest low. The erase and insert invalidate pointers into pending.
void appendPending(Slot& s, const uint8_t* data, size_t n) {
    if (s.pendingHead > 0 && s.pendingHead * 2 >= s.pending.size()) {
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<long>(s.pendingHead));
        s.pendingHead = 0;
    }
    s.pending.insert(s.pending.end(), data, data + n);
}

// Mono and stereo frames pass unchanged; a 5.1 AC3 frame becomes stereo when the shared setting is
// 1 or 2. It is read for each frame, so a change takes effect during playback.
bool wantsStereo(const Slot& s, int channels) {
    return (s.mask == kMaskAc3 || s.mask == kMaskAc3p) && channels > 2 &&
           (dsp().ac3Downmix == 1 || dsp().ac3Downmix == 2);
}

// Converts one decoded frame to interleaved 16-bit PCM at its own rate (and layout, unless an
// AC3 downmix is asked for).
void convert(Slot& s, AVFrame* f) {
    AVChannelLayout out{};
    if (wantsStereo(s, f->ch_layout.nb_channels)) av_channel_layout_default(&out, 2);
    else av_channel_layout_copy(&out, &f->ch_layout);
    // The converter is kept between frames and rebuilt only when the input layout, output layout,
    // rate or sample format changes. If setup fails, the frame is dropped and swr is null, so the
    // next frame tries again.
    if (s.swr == nullptr || av_channel_layout_compare(&s.swrIn, &f->ch_layout) != 0 ||
        av_channel_layout_compare(&s.swrOut, &out) != 0 || s.swrRate != f->sample_rate || s.swrFormat != f->format) {
        swr_free(&s.swr);
        av_channel_layout_uninit(&s.swrIn);
        av_channel_layout_uninit(&s.swrOut);
        if (swr_alloc_set_opts2(&s.swr, &out, AV_SAMPLE_FMT_S16, f->sample_rate, &f->ch_layout,
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
            swr_init(s.swr) < 0) {
            swr_free(&s.swr);
            av_channel_layout_uninit(&out);
            return;
        }
        av_channel_layout_copy(&s.swrIn, &f->ch_layout);
        av_channel_layout_copy(&s.swrOut, &out);
        s.swrRate = f->sample_rate;
        s.swrFormat = f->format;
    }
    // Read before the uninit, which resets the layout and its channel count.
    int channels = out.nb_channels;
    av_channel_layout_uninit(&out);
    // An upper bound for the output; swr_convert returns the real number of samples per channel,
    // and only those are appended.
    int room = swr_get_out_samples(s.swr, f->nb_samples);
    if (room <= 0 || channels <= 0) return;
    std::vector<uint8_t> buf(static_cast<size_t>(room) * static_cast<size_t>(channels) * 2);
    uint8_t* dst = buf.data();
    int got = swr_convert(s.swr, &dst, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return;
    // From here info 1 and the slot view report the decoded stream's values, and publish rounds to
    // the new frame size.
    s.rate = static_cast<uint32_t>(f->sample_rate);
    s.channels = static_cast<uint32_t>(channels);
    s.frameBytes = static_cast<uint32_t>(channels) * 2;
    appendPending(s, buf.data(), static_cast<size_t>(got) * static_cast<size_t>(channels) * 2);
}

// The data must be followed by AV_INPUT_BUFFER_PADDING_SIZE readable bytes. The packet only
// borrows it: no reference-counted buffer is attached, so freeing the packet later does not free
// the data.
void decodePacket(Slot& s, const uint8_t* data, int size) {
    s.pkt->data = const_cast<uint8_t*>(data);
    s.pkt->size = size;
    if (avcodec_send_packet(s.ctx, s.pkt) < 0) return;  // a damaged frame is skipped
    // One packet can give no frame or several, so the decoder is drained until it has nothing more
    // to return.
    while (avcodec_receive_frame(s.ctx, s.frame) == 0) {
        convert(s, s.frame);
        av_frame_unref(s.frame);
    }
}

// Splits the byte stream into whole FLAC frames and decodes each one. For a 1000-byte frame in a
// buffer of 1500, the next sync code at 1000 ends it; the other 500 bytes stay, and the search
// resumes at offset 499 because the last byte may be half of a sync code.
void frameFlac(Slot& s, const uint8_t* data, size_t n) {
    std::vector<uint8_t>& b = s.flacFrames;
    b.insert(b.end(), data, data + n);
    const AVCRC* crc16 = av_crc_get_table(AV_CRC_16_ANSI);
    size_t start = 0;
    // Skip anything before the first sync code.
    while (start + 1 < b.size() && !(b[start] == 0xFF && (b[start + 1] & 0xFE) == 0xF8)) ++start;
    // Starts past the frame's own sync code, or where the previous call stopped if that is further
    // on.
    size_t p = std::max(s.flacScanned, start + 2);
    for (; p + 1 < b.size(); ++p) {
        if (b[p] != 0xFF || (b[p + 1] & 0xFE) != 0xF8) continue;
        // A FLAC frame ends with its CRC-16, so the CRC over the whole frame comes to 0. A sync
        // pattern that merely occurs inside the audio data normally fails this test and is passed
        // over.
        if (av_crc(crc16, 0, b.data() + start, p - start) != 0) continue;
        std::vector<uint8_t> frame(b.begin() + static_cast<long>(start), b.begin() + static_cast<long>(p));
        size_t size = frame.size();
        // The copy gives the frame zeroed padding; in the gathering buffer the next frame's bytes
        // follow directly.
        frame.resize(size + AV_INPUT_BUFFER_PADDING_SIZE);
        decodePacket(s, frame.data(), static_cast<int>(size));
        start = p;
    }
    b.erase(b.begin(), b.begin() + static_cast<long>(start));
    // Made relative to the new start of the buffer, since the erase has just moved everything down
    // by start.
    s.flacScanned = p - start;
}

// FLAC goes to frameFlac. For other codecs the parser keeps an incomplete frame between calls, so
// ES chunks may be cut anywhere.
void parse(Slot& s, uint8_t* data, size_t n) {
    if (s.mask == kMaskFlac) {
        frameFlac(s, data, n);
        return;
    }
    while (n > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        int used = av_parser_parse2(s.parser, s.ctx, &out, &outSize, data, static_cast<int>(n), AV_NOPTS_VALUE,
                                    AV_NOPTS_VALUE, 0);
        if (used < 0) return;
        data += used;
        n -= static_cast<size_t>(used);
        if (outSize > 0) decodePacket(s, out, outSize);
    }
}

// Gathers the FLAC header; once complete, reopens the decoder with its STREAMINFO and parses
// whatever followed it.
void feedFlacHeader(Slot& s, const uint8_t* data, size_t n) {
    // Each call reads the gathered header again from its start and returns while any part is
    // missing, so a header may arrive in pieces of any size.
    std::vector<uint8_t>& h = s.flacHeader;
    h.insert(h.end(), data, data + n);
    if (h.size() < 4) return;
    size_t pos = 0;
    const uint8_t* info = nullptr;
    // Data without the marker is treated as frames from its first byte, and the decoder opened by
    // openEngine stays in use.
    if (std::memcmp(h.data(), "fLaC", 4) == 0) {
        pos = 4;
        for (;;) {
            if (pos + 4 > h.size()) return;
            // A block header is one byte of flag and type, then a 24-bit big-endian length. Length
            // bytes 00 00 22 are 34, so after a first block at 4 the next one starts at 4 + 4 + 34
            // = 42.
            size_t len = (size_t{h[pos + 1]} << 16) | (size_t{h[pos + 2]} << 8) | h[pos + 3];
            if (pos + 4 + len > h.size()) return;
            // Type 0 is STREAMINFO, whose body is 34 bytes. The top bit, masked off here, marks
            // the last metadata block.
            if ((h[pos] & 0x7F) == 0 && len >= 34) info = h.data() + pos + 4;
            bool last = (h[pos] & 0x80) != 0;
            pos += 4 + len;
            if (last) break;
        }
    }
    s.flacHeaderDone = true;
    // Has to happen before h is cleared, because info points into it; openCodec makes its own
    // copy.
    if (info != nullptr) openCodec(s, AV_CODEC_ID_FLAC, 0, 0, info, 34);
    std::vector<uint8_t> rest(h.begin() + static_cast<long>(pos), h.end());
    h.clear();
    size_t restSize = rest.size();
    rest.resize(restSize + AV_INPUT_BUFFER_PADDING_SIZE);
    parse(s, rest.data(), restSize);
}

// Hands `n` ES bytes (padded for libavcodec) to the slot's engine.
void feed(Slot& s, uint8_t* data, size_t n) {
    // The skip may span calls: with 9 bytes to drop, chunks of 4, 4 and 10 leave 9 bytes for the
    // engine.
    if (s.magicLeft > 0) {
        size_t skip = std::min(s.magicLeft, n);
        s.magicLeft -= skip;
        data += skip;
        n -= skip;
    }
    switch (s.kind) {
    // The bytes were already taken from the ring and counted as consumed, so a writer that watches
    // the ES level does not stall without an engine.
    case Kind::None: return;
    case Kind::Bypass: appendPending(s, data, n); return;
    case Kind::Xpcm: {
        // Whole sample frames only; the rest waits for the next ES bytes.
        s.carry.insert(s.carry.end(), data, data + n);
        // Bytes of ES in one sample frame: 2 per channel when copied, 1 per channel for A-law and
        // mu-law. With 16-bit stereo, 10 bytes give 8 to pass on and leave 2 in carry.
        uint32_t unit = s.xpcmCopy ? s.frameBytes : s.channels;
        size_t whole = s.carry.size() / unit * unit;
        if (whole == 0) return;
        if (s.xpcmCopy) {
            appendPending(s, s.carry.data(), whole);
        } else {
            std::vector<uint8_t> padded(s.carry.begin(), s.carry.begin() + static_cast<long>(whole));
            padded.resize(whole + AV_INPUT_BUFFER_PADDING_SIZE);
            decodePacket(s, padded.data(), static_cast<int>(whole));
        }
        s.carry.erase(s.carry.begin(), s.carry.begin() + static_cast<long>(whole));
        return;
    }
    case Kind::Codec:
        if (!s.flacHeaderDone) feedFlacHeader(s, data, n);
        else parse(s, data, n);
        return;
    }
}

// Copies the next block of pending PCM to the ring and describes it in info. The caller must have
// checked that pending is not empty and that no block is outstanding.
void publish(Slot& s) {
    uint32_t unit = std::max<uint32_t>(s.frameBytes, 1);
    size_t len = std::min<size_t>({s.pendingSize(), kBlockMax, s.pcmSize});
    // Keeps sample frames whole: with six channels a frame is 12 bytes, so 16384 becomes 16380. A
    // remainder shorter than one frame goes out as it is; rounding it to 0 would make step loop
    // without progress.
    if (len >= unit) len = len / unit * unit;
    const uint8_t* src = s.pending.data() + s.pendingHead;
    uint8_t* ring = physicalBase() + s.pcmBase();
    // A block may wrap. At offset 0x3F000 of a 0x40000 ring, a 0x4000 block puts 0x1000 bytes at
    // the end and 0x3000 at the start, while info still gives one address and the full length.
    size_t first = std::min<size_t>(len, s.pcmSize - s.pcmWrite);
    std::memcpy(ring + s.pcmWrite, src, first);
    std::memcpy(ring, src + first, len - first);
    // The counter is how a reader tells a new block from the last one, as info keeps its old
    // contents after consumption.
    s.info.u32Counter += 1;
    s.info.u32Address = s.pcmBase() + s.pcmWrite;
    s.info.u32Length = static_cast<uint32_t>(len);
    s.pcmWrite = static_cast<uint32_t>((s.pcmWrite + len) % s.pcmSize);
    s.pendingHead += len;
    s.pcmProduced += len;
    s.outstanding = true;
}

// Codes 8, 20 and 21 only store these values; decoding begins with the next code 16 or 17 after
// all of them match.
bool decoding(const Slot& s) { return s.allocated && s.enabled == 1 && s.command == 3 && s.playState == 8; }

// Runs until the ES ring is empty, enough PCM is held or the slot is not decoding. Decoding goes
// on ahead while a block is outstanding.
void step(Slot& s) {
    std::vector<uint8_t> chunk;
    for (;;) {
        // Comes before the decoding check, so PCM already decoded is still handed out while the
        // slot is paused or disabled.
        if (!s.outstanding && s.pendingSize() > 0) {
            publish(s);
            continue;
        }
        if (!decoding(s) || s.pendingSize() >= kPendingMax) return;
        uint32_t level = s.esLevel();
        if (level == 0) return;
        // Stops at the end of the ring, so one copy is enough; wrapped data is taken in the next
        // round.
        size_t take = std::min<size_t>({level, s.esSize - s.esRead, kFeedMax});
        chunk.assign(take + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(chunk.data(), physicalBase() + s.esBase() + s.esRead, take);
        s.esRead = static_cast<uint32_t>((s.esRead + take) % s.esSize);
        s.esConsumed += take;
        feed(s, chunk.data(), take);
    }
}

// Leaves the records, the overrides, the ring sizes and the busy mark in place; only a full reset
// clears those.
void freeSlot(Slot& s) {
    closeEngine(s);
    s.allocated = false;
    s.mask = 0;
    s.kind = Kind::None;
    s.playState = s.command = s.enabled = 0;
    s.esConsumed = s.pcmProduced = 0;
    s.rate = s.channels = 0;
    s.info = {};
    // After the mask and info are cleared, so no header skipping remains and info points to the
    // start of the PCM ring again.
    rewind(s);
}

// Covers the first area and the three slot areas, 0x28000000 up to 0x28400000.
void mapRings() { mapRange(kMadBase, kSlotArea * (1 + sim::kAudioSlots)); }

// Turns a rate into the code that info 1 reports, counted from 1: 8000 gives 1, 44100 gives 8,
// 48000 gives 9. An unlisted rate, or 0 before any is known, gives 0.
int rateIndex(uint32_t rate) {
    static const uint32_t rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (int i = 0; i < 9; ++i)
        if (rates[i] == rate) return i + 1;
    return 0;
}

// Registers the audio part of the full reset at start-up. It also clears what freeSlot keeps.
const bool registered = onReset([] {
    Dsp& d = dsp();
    std::lock_guard<std::mutex> g(d.lock);
    for (Slot& s : d.slots) {
        freeSlot(s);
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

// Applies one parameter code and returns 1 when accepted. Only codes 16 and 17 run the engine, and
// they do so before returning, so new PCM information is readable right after the call.
int setParam(Slot& s, uint32_t code, uintptr_t value) {
    switch (code) {
    case 8: s.playState = static_cast<uint32_t>(value); return 1;
    case 12:
    case 13: {
        if (value == 0) return 0;
        size_t n = code == 12 ? 56 : 12;
        // The value is the address of a record, from which 56 or 12 bytes are read according to
        // the code. They are copied, so the caller may reuse its memory.
        auto* p = reinterpret_cast<const uint8_t*>(value);
        (code == 12 ? s.record12 : s.record13).assign(p, p + n);
        // The record shapes the XPCM engine. Set before allocation, it is simply kept and read
        // when code 18 opens the engine.
        if (code == 13 && s.allocated && s.mask == kMaskXpcm) openEngine(s);
        return 1;
    }
    case 15: s.frames = static_cast<uint32_t>(value); return 1;
    case 16: {
        // The caller gives the write position relative to kMadBase. For slot 1 the ring starts at
        // 0x200000, so 0x200800 sets esWrite to 0x800. The ring's end itself is refused: a writer
        // that reaches it must pass the start.
        uint32_t esOffset = s.esBase() - kMadBase;
        if (value < esOffset || value - esOffset >= s.esSize) return 0;
        s.esWrite = static_cast<uint32_t>(value - esOffset);
        step(s);
        return 1;
    }
    case 17:
        // Frees the way for the next block, which step publishes at once if PCM is waiting.
        if (s.outstanding) s.outstanding = false;
        step(s);
        return 1;
    case 18:
        // A slot must be freed with code 19 before it can be allocated again. A mask without an
        // engine is still accepted here.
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
        // Stop drops all queued ES and PCM but keeps the slot allocated and its engine open.
        if (value == 2) rewind(s);
        return 1;
    case 22: s.pcmLevel = static_cast<uint32_t>(value); return 1;
    default: return 0;
    }
}

// Writes 12 bytes to out for code 20 and 4 for the others, so out must have that much room.
int getInfo(Slot& s, uint32_t code, void* out) {
    if (out == nullptr) return 0;
    uint32_t v = 0;
    switch (code) {
    case 1: v = static_cast<uint32_t>(rateIndex(s.rate)); break;
    case 20:
        std::memcpy(out, s.pcmOverride ? &s.overrideInfo : &s.info, sizeof(HApi_AUDIO_PcmInfo));
        return 1;
    case 22: v = s.esLevel(); break;
    // Maps the rings even for a slot not yet allocated, so the caller can reach the address it is
    // about to get.
    case 23: mapRings(); v = s.esBase(); break;
    case 24: v = s.esSize; break;
    case 25: mapRings(); v = s.pcmBase(); break;
    case 26: v = s.pcmSize; break;
    case 28: v = static_cast<uint32_t>(s.esConsumed / 2); break;
    case 29: v = kMadBase; break;
    case 34: v = dsp().trueHD; break;
    default: return 0;
    }
    // Reached only by scalar codes known to the switch: an override cannot make an unknown code
    // succeed, and code 20 has its own.
    auto o = s.infoOverride.find(code);
    if (o != s.infoOverride.end()) v = o->second;
    std::memcpy(out, &v, sizeof v);
    return 1;
}

}  // namespace

namespace sim {

// Affects later allocations only; a slot already allocated keeps running.
void setSlotBusy(int slot, bool busy) {
    if (slot < 0 || slot >= kAudioSlots) return;
    std::lock_guard<std::mutex> g(dsp().lock);
    dsp().slots[slot].busy = busy;
}

// Takes no lock here, because overrideInfo does and a second lock on the same thread would hang.
void overrideEsLevel(int slot, int64_t level) { overrideInfo(slot, 22, level); }

void overrideInfo(int slot, uint32_t code, int64_t value) {
    if (slot < 0 || slot >= kAudioSlots) return;
    std::lock_guard<std::mutex> g(dsp().lock);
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
    // Capped at half a slot area, because a larger ES ring would run into the PCM ring: 0x100000
    // becomes 0x80000.
    s.esSize = esSize == 0 ? kDefaultEsSize : std::min(esSize, kRingMax);
    s.pcmSize = pcmSize == 0 ? kDefaultPcmSize : std::min(pcmSize, kRingMax);
    // The old offsets may lie outside the new sizes, so both rings start empty.
    rewind(s);
}

// Copies everything under one lock, so the fields belong to the same moment. A slot number out of
// range gives a default view with allocated false.
SlotView slot(int slot) {
    SlotView v;
    if (slot < 0 || slot >= kAudioSlots) return v;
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

// Writes the same field as HApi_SND_SetParam1 with code 15; the later of the two wins.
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

using chipdrv::dsp;
using chipdrv::injectedFault;
using chipdrv::record;

// The lock is held until the journal entry is written, since setParam may run the decoder and data
// points into the slot's record.
extern "C" int HApi_AUDIO_SetAudioParam2(uint8_t id, uint32_t code, uintptr_t value) {
    int ok = 0;
    const void* data = nullptr;
    size_t length = 0;
    // Journalled under the lock: the record a call carried lives in the slot.
    std::lock_guard<std::mutex> g(dsp().lock);
    if (id < chipdrv::sim::kAudioSlots && !injectedFault("HApi_AUDIO_SetAudioParam2", code)) {
        ok = chipdrv::setParam(dsp().slots[id], code, value);
        if (ok && (code == 12 || code == 13)) {
            const auto& rec = code == 12 ? dsp().slots[id].record12 : dsp().slots[id].record13;
            data = rec.data();
            length = rec.size();
        }
    }
    record("HApi_AUDIO_SetAudioParam2", {id, code, static_cast<int64_t>(value)}, ok, data, length);
    return ok;
}

extern "C" int HApi_AUDIO_GetAudioInfo2(uint8_t id, uint32_t code, void* out) {
    int ok = 0;
    std::lock_guard<std::mutex> g(dsp().lock);
    if (id < chipdrv::sim::kAudioSlots && !injectedFault("HApi_AUDIO_GetAudioInfo2", code))
        ok = chipdrv::getInfo(dsp().slots[id], code, out);
    // A null out makes getInfo fail, so the length is 0 and the journal has nothing to read from
    // it.
    size_t length = !ok ? 0 : code == 20 ? sizeof(HApi_AUDIO_PcmInfo) : sizeof(uint32_t);
    record("HApi_AUDIO_GetAudioInfo2", {id, code}, ok, out, length);
    return ok;
}

namespace {

// A setting shared by the slots: accepted for its one code only.
template <typename Store>
int setShared(const char* name, uint32_t code, uint32_t accepted, std::initializer_list<int64_t> args, Store store) {
    int ok = 0;
    std::lock_guard<std::mutex> g(dsp().lock);
    // A refused code changes nothing, but the call is still journalled with result 0.
    if (code == accepted && !injectedFault(name, code)) {
        store(dsp());
        ok = 1;
    }
    record(name, args, ok);
    return ok;
}

// The member pointer picks the field and fixes the return type: uintptr_t for r2State, uint32_t
// for delayMs.
template <typename T>
T getShared(const char* name, uint32_t code, uint32_t accepted, T chipdrv::Dsp::*field) {
    T v = 0;
    std::lock_guard<std::mutex> g(dsp().lock);
    if (code == accepted && !injectedFault(name, code)) v = dsp().*field;
    record(name, {code}, static_cast<int64_t>(v));
    return v;
}

}  // namespace

extern "C" int HApi_AUDIO_SetCommAudioInfo(uint32_t code, uintptr_t value1, uintptr_t value2) {
    return setShared("HApi_AUDIO_SetCommAudioInfo", code, 72,
                     {code, static_cast<int64_t>(value1), static_cast<int64_t>(value2)},
                     [&](chipdrv::Dsp& d) { d.securityMode = value1; });
}

extern "C" uintptr_t HApi_AUDIO_GetCommAudioInfo(uint32_t code) {
    return getShared("HApi_AUDIO_GetCommAudioInfo", code, 83, &chipdrv::Dsp::r2State);
}

// Only value1 is stored, as the downmix that wantsStereo checks on the next decoded frame; value2
// is just journalled.
extern "C" int HApi_AUDIO_SetAC3Info(uint32_t code, uint32_t value1, uint32_t value2) {
    return setShared("HApi_AUDIO_SetAC3Info", code, 6, {code, value1, value2},
                     [&](chipdrv::Dsp& d) { d.ac3Downmix = value1; });
}

extern "C" int HApi_SND_SetParam1(uint32_t code, uint32_t value) {
    return setShared("HApi_SND_SetParam1", code, 15, {code, value}, [&](chipdrv::Dsp& d) { d.delayMs = value; });
}

extern "C" uint32_t HApi_SND_GetParam1(uint32_t code) {
    return getShared("HApi_SND_GetParam1", code, 14, &chipdrv::Dsp::delayMs);
}
