// The DSP's decoding engine: libavcodec's parsers and decoders (XPCM and the bypass by hand),
// converting what comes out to interleaved 16-bit PCM into the slot's pending bytes.
#include "AudioDsp.h"

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace chipdrv {
namespace {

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

// A decoder that does not open is freed at once: a slot keeps no half-made context that a later
// flush would touch.
bool openCodec(Slot& s, AVCodecID id, int channels, int rate, const uint8_t* extra = nullptr, size_t extraSize = 0) {
    const AVCodec* codec = avcodec_find_decoder(id);
    if (codec == nullptr) return false;
    avcodec_free_context(&s.ctx);
    s.ctx = avcodec_alloc_context3(codec);
    if (s.pkt == nullptr) s.pkt = av_packet_alloc();
    if (s.frame == nullptr) s.frame = av_frame_alloc();
    bool ok = s.ctx != nullptr && s.pkt != nullptr && s.frame != nullptr;
    if (ok && extraSize > 0) {
        s.ctx->extradata = static_cast<uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
        ok = s.ctx->extradata != nullptr;
        if (ok) {
            std::memcpy(s.ctx->extradata, extra, extraSize);
            s.ctx->extradata_size = static_cast<int>(extraSize);
        }
    }
    if (ok) {
        if (channels > 0) av_channel_layout_default(&s.ctx->ch_layout, channels);
        if (rate > 0) s.ctx->sample_rate = rate;
        ok = avcodec_open2(s.ctx, codec, nullptr) == 0;
    }
    if (!ok) avcodec_free_context(&s.ctx);
    return ok;
}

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
    int channels = out.nb_channels;
    av_channel_layout_uninit(&out);
    int room = swr_get_out_samples(s.swr, f->nb_samples);
    if (room <= 0 || channels <= 0) return;
    std::vector<uint8_t> buf(static_cast<size_t>(room) * static_cast<size_t>(channels) * 2);
    uint8_t* dst = buf.data();
    int got = swr_convert(s.swr, &dst, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return;
    s.rate = static_cast<uint32_t>(f->sample_rate);
    s.channels = static_cast<uint32_t>(channels);
    s.frameBytes = static_cast<uint32_t>(channels) * 2;
    appendPending(s, buf.data(), static_cast<size_t>(got) * static_cast<size_t>(channels) * 2);
}

void decodePacket(Slot& s, const uint8_t* data, int size) {
    if (s.ctx == nullptr) return;
    s.pkt->data = const_cast<uint8_t*>(data);
    s.pkt->size = size;
    if (avcodec_send_packet(s.ctx, s.pkt) < 0) return;  // a damaged frame is skipped
    while (avcodec_receive_frame(s.ctx, s.frame) == 0) {
        convert(s, s.frame);
        av_frame_unref(s.frame);
    }
}

void decodeCopy(Slot& s, const uint8_t* data, size_t n) {
    std::vector<uint8_t> frame(data, data + n);
    frame.resize(n + AV_INPUT_BUFFER_PADDING_SIZE);
    decodePacket(s, frame.data(), static_cast<int>(n));
}

// Length of the FLAC frame header at b[p] (through its CRC-8), 0 when none stands there, or
// SIZE_MAX when the bytes so far end inside one.
size_t flacHeaderLength(const std::vector<uint8_t>& b, size_t p) {
    const size_t avail = b.size() - p;
    if (avail < 2) return SIZE_MAX;
    if (b[p] != 0xFF || (b[p + 1] & 0xFE) != 0xF8) return 0;
    if (avail < 5) return SIZE_MAX;
    const uint8_t blockCode = b[p + 2] >> 4, rateCode = b[p + 2] & 0xF;
    const uint8_t channels = b[p + 3] >> 4, bits = (b[p + 3] >> 1) & 7;
    if (blockCode == 0 || rateCode == 15 || channels > 10 || bits == 3 || (b[p + 3] & 1) != 0) return 0;
    // The frame or sample number, UTF-8 coded in 1 to 7 bytes.
    const uint8_t lead = b[p + 4];
    size_t extra = 0;
    if (lead >= 0xC0) {
        while (extra < 6 && (lead & (0x40 >> extra)) != 0) ++extra;
        if (lead == 0xFF) return 0;
    } else if (lead >= 0x80) {
        return 0;
    }
    size_t len = 5 + extra + (blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0) +
                 (rateCode == 12 ? 1 : rateCode == 13 || rateCode == 14 ? 2 : 0);
    if (avail < len + 1) return SIZE_MAX;
    for (size_t i = 0; i < extra; ++i)
        if ((b[p + 5 + i] & 0xC0) != 0x80) return 0;
    const AVCRC* crc8 = av_crc_get_table(AV_CRC_8_ATM);
    return av_crc(crc8, 0, b.data() + p, len) == b[p + len] ? len + 1 : 0;
}

// FLAC frames gathered and cut at frame headers: libavcodec's FLAC parser holds several frames
// back for its own checks, which without an end of stream would never come out. A frame ends
// where the next header starts and its CRC-16 checks, so only the last frame waits. A frame whose
// CRC never checks is damaged: once a later frame checks, the stream goes on from there, as a
// decoder resynchronises, and what stood before it is dropped.
void frameFlac(Slot& s, const uint8_t* data, size_t n) {
    std::vector<uint8_t>& b = s.flacFrames;
    std::vector<size_t>& cands = s.flacCandidates;
    b.insert(b.end(), data, data + n);
    const AVCRC* crc16 = av_crc_get_table(AV_CRC_16_ANSI);
    auto checks = [&](size_t from, size_t to) { return av_crc(crc16, 0, b.data() + from, to - from) == 0; };
    size_t start = 0;
    size_t p = s.flacScanned;
    if (p == 0) {
        // Anything before the first frame header is skipped.
        size_t h = 0;
        while (start < b.size() && (h = flacHeaderLength(b, start)) == 0) ++start;
        if (start == b.size() || h == SIZE_MAX) {
            b.erase(b.begin(), b.begin() + static_cast<long>(start));
            return;
        }
        p = start + 1;
    }
    for (; p < b.size(); ++p) {
        const size_t h = flacHeaderLength(b, p);
        if (h == SIZE_MAX) break;  // wait for the rest of this header
        if (h == 0) continue;
        if (checks(start, p)) {
            decodeCopy(s, b.data() + start, p - start);
            start = p;
            cands.clear();
            continue;
        }
        auto good = std::find_if(cands.begin(), cands.end(), [&](size_t c) { return checks(c, p); });
        if (good != cands.end()) {
            decodeCopy(s, b.data() + *good, p - *good);
            start = p;
            cands.clear();
            continue;
        }
        cands.push_back(p);
        // A span longer than any frame can be has no good frame at its start.
        while (!cands.empty() && p - start > s.flacMaxFrame) {
            start = cands.front();
            cands.erase(cands.begin());
        }
    }
    b.erase(b.begin(), b.begin() + static_cast<long>(start));
    for (size_t& c : cands) c -= start;
    s.flacScanned = p - start;
}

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

// The longest frame a FLAC stream of this STREAMINFO can carry (its own figure when it gives
// one), or a bound for any stream.
size_t flacMaxFrame(const uint8_t* info) {
    constexpr size_t kAnyStream = 1 << 20;
    if (info == nullptr) return kAnyStream;
    const size_t maxFrame = (size_t{info[7]} << 16) | (size_t{info[8]} << 8) | info[9];
    if (maxFrame != 0) return maxFrame;
    const size_t maxBlock = (size_t{info[2]} << 8) | info[3];
    const size_t channels = ((info[12] >> 1) & 7) + 1;
    const size_t bits = (((info[12] & 1) << 4) | (info[13] >> 4)) + 1;
    // A verbatim frame: every sample as it is, plus headers.
    return maxBlock != 0 ? maxBlock * channels * ((bits + 7) / 8 + 1) + 64 : kAnyStream;
}

// Gathers the FLAC header; once complete, reopens the decoder with its STREAMINFO and parses
// whatever followed it.
void feedFlacHeader(Slot& s, const uint8_t* data, size_t n) {
    std::vector<uint8_t>& h = s.flacHeader;
    h.insert(h.end(), data, data + n);
    if (h.size() < 4) return;
    size_t pos = 0;
    const uint8_t* info = nullptr;
    if (std::memcmp(h.data(), "fLaC", 4) == 0) {
        pos = 4;
        for (;;) {
            if (pos + 4 > h.size()) return;
            size_t len = (size_t{h[pos + 1]} << 16) | (size_t{h[pos + 2]} << 8) | h[pos + 3];
            if (pos + 4 + len > h.size()) return;
            if ((h[pos] & 0x7F) == 0 && len >= 34) info = h.data() + pos + 4;
            bool last = (h[pos] & 0x80) != 0;
            pos += 4 + len;
            if (last) break;
        }
    }
    s.flacHeaderDone = true;
    s.flacMaxFrame = flacMaxFrame(info);
    if (info != nullptr && !openCodec(s, AV_CODEC_ID_FLAC, 0, 0, info, 34)) {
        closeEngine(s);
        s.kind = Kind::None;
        h.clear();
        note("slot " + std::to_string(slotIndex(s)) + ": FLAC stream information refused: ES discarded, no PCM");
        return;
    }
    std::vector<uint8_t> rest(h.begin() + static_cast<long>(pos), h.end());
    h.clear();
    size_t restSize = rest.size();
    rest.resize(restSize + AV_INPUT_BUFFER_PADDING_SIZE);
    parse(s, rest.data(), restSize);
}

}  // namespace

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

void resetEngine(Slot& s) {
    s.carry.clear();
    if (s.ctx != nullptr) avcodec_flush_buffers(s.ctx);
    if (s.parser != nullptr) {
        av_parser_close(s.parser);
        s.parser = av_parser_init(codecFor(s.mask));
    }
    s.magicLeft = s.mask == kMaskAmrNb ? 6 : s.mask == kMaskAmrWb ? 9 : 0;
    s.flacHeader.clear();
    s.flacHeaderDone = s.mask != kMaskFlac;
    s.flacFrames.clear();
    s.flacScanned = 0;
    s.flacCandidates.clear();
    s.flacMaxFrame = flacMaxFrame(nullptr);
}

// Sets up the engine for the slot's mask (and, for XPCM, its driver record).
void openEngine(Slot& s) {
    closeEngine(s);
    s.kind = Kind::None;
    s.frameBytes = 4;
    s.xpcmCopy = false;
    int id = slotIndex(s);
    const char* name = maskName(s.mask);
    if (s.mask == kMaskTrueHdBypass) {
        s.kind = Kind::Bypass;
        s.frameBytes = 1;
        s.rate = 48000;
        s.channels = 2;
    } else if (s.mask == kMaskXpcm) {
        uint32_t type = 1, rate = 48000, channels = 2, bits = 16;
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
        char mask[16];
        snprintf(mask, sizeof mask, "%x", s.mask);
        note("slot " + std::to_string(id) + ": no engine for " + (name ? name : "unknown") + " (mask 0x" + mask +
             "): ES discarded, no PCM");
    }
    rewind(s);
}

void appendPending(Slot& s, const uint8_t* data, size_t n) {
    if (s.pendingHead > 0 && s.pendingHead * 2 >= s.pending.size()) {
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<long>(s.pendingHead));
        s.pendingHead = 0;
    }
    s.pending.insert(s.pending.end(), data, data + n);
}

void feed(Slot& s, uint8_t* data, size_t n) {
    if (s.magicLeft > 0) {
        size_t skip = std::min(s.magicLeft, n);
        s.magicLeft -= skip;
        data += skip;
        n -= skip;
    }
    switch (s.kind) {
    case Kind::None: return;
    case Kind::Bypass: appendPending(s, data, n); return;
    case Kind::Xpcm: {
        // Whole sample frames only; the rest waits for the next ES bytes.
        s.carry.insert(s.carry.end(), data, data + n);
        uint32_t unit = s.xpcmCopy ? s.frameBytes : s.channels;
        size_t whole = s.carry.size() / unit * unit;
        if (whole == 0) return;
        if (s.xpcmCopy) appendPending(s, s.carry.data(), whole);
        else decodeCopy(s, s.carry.data(), whole);
        s.carry.erase(s.carry.begin(), s.carry.begin() + static_cast<long>(whole));
        return;
    }
    case Kind::Codec:
        if (!s.flacHeaderDone) feedFlacHeader(s, data, n);
        else parse(s, data, n);
        return;
    }
}

}  // namespace chipdrv
