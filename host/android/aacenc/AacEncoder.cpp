// "libstagefright.so": the platform's AAC encoder interface over libavcodec's "aac" encoder, AAC
// LC frames behind 7-byte ADTS headers. State lives in memory from the caller's operations.
#include "media/AacEncoderApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cstring>
#include <new>

namespace {

using namespace aacenc;

constexpr int kFifoFrames = 16384;  // stereo frames; input blocks are far smaller
// The position of a rate here is the sampling index an ADTS header carries, so the order is fixed:
// 48000 stands at 3, which is also the default rateIndex.
const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

// Built by placement new in a block from ops.alloc, with fifo in a second such block; ctx, frame
// and pkt belong to libavcodec and are released by close_codec. The destructor frees nothing, so
// Init's failure path and Uninit release each part by hand.
struct Encoder {
    MemOperations ops;
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* pkt = nullptr;
    int16_t* fifo = nullptr;
    // Counts sample groups, one 16-bit value per channel, not bytes: at stereo, 1024 here means
    // 4096 bytes of interleaved sound in fifo.
    int fifoFrames = 0;
    int64_t pts = 0;
    EncoderParams params{48000, 128000, 2, 1};
    int rateIndex = 3;
};

// Works on a half-built or already closed encoder too, since the libav free calls accept null
// members and reset the pointers to null.
void close_codec(Encoder* e) {
    if (e->ctx != nullptr) avcodec_free_context(&e->ctx);
    av_frame_free(&e->frame);
    av_packet_free(&e->pkt);
}

// Builds the codec from params and drops whatever was open before. On failure all three codec
// objects are null again, while params and fifo are left alone.
bool open_codec(Encoder* e) {
    close_codec(e);
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (codec == nullptr) return false;
    e->ctx = avcodec_alloc_context3(codec);
    e->frame = av_frame_alloc();
    e->pkt = av_packet_alloc();
    if (e->ctx == nullptr || e->frame == nullptr || e->pkt == nullptr) {
        close_codec(e);
        return false;
    }
    e->ctx->sample_rate = e->params.sampleRate;
    e->ctx->bit_rate = e->params.bitRate;
    e->ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    e->ctx->profile = FF_PROFILE_AAC_LOW;
    av_channel_layout_default(&e->ctx->ch_layout, e->params.channels);
    // One tick is one sample, so GetOutputData can advance pts by the frame size.
    e->ctx->time_base = AVRational{1, e->params.sampleRate};
    if (avcodec_open2(e->ctx, codec, nullptr) < 0) {
        close_codec(e);
        return false;
    }
    e->frame->format = AV_SAMPLE_FMT_FLTP;
    // frame_size is set by avcodec_open2, so the frame can be sized and given its buffers only
    // after the open.
    e->frame->nb_samples = e->ctx->frame_size;
    e->frame->sample_rate = e->params.sampleRate;
    if (av_channel_layout_copy(&e->frame->ch_layout, &e->ctx->ch_layout) < 0 || av_frame_get_buffer(e->frame, 0) < 0) {
        close_codec(e);
        return false;
    }
    // Sound queued under the former settings is dropped: with another channel count its
    // interleaving would be read wrongly.
    e->fifoFrames = 0;
    e->pts = 0;
    return true;
}

// Writes the 7 header bytes; frameLength counts them too and must fit 13 bits, split 2, 8 and 3
// over p[3] to p[5]. For 48000 Hz stereo and a length of 300: p[2] = 0x4C, p[3] = 0x80, p[4] = 37,
// p[5] = 0x9F.
void write_adts(uint8_t* p, const Encoder* e, uint32_t frameLength) {
    const int ch = e->params.channels;
    p[0] = 0xFF;
    p[1] = 0xF1;  // MPEG-4, no CRC
    p[2] = static_cast<uint8_t>((1 << 6) | (e->rateIndex << 2) | (ch >> 2));  // LC
    p[3] = static_cast<uint8_t>(((ch & 3) << 6) | ((frameLength >> 11) & 3));
    p[4] = static_cast<uint8_t>((frameLength >> 3) & 0xFF);
    // The low five bits here and the top six of p[6] are the buffer fullness, all ones for
    // variable rate; the last two bits, 0, mean one AAC block in the frame.
    p[5] = static_cast<uint8_t>(((frameLength & 7) << 5) | 0x1F);
    p[6] = 0xFC;
}

uint32_t Init(Handle* handle, int codingType, InitData* init) {
    if (handle == nullptr || codingType != kCodingAac || init == nullptr || init->memFlag != 0 || init->memData == nullptr)
        return kBadArgument;
    const MemOperations* ops = static_cast<const MemOperations*>(init->memData);
    if (ops->alloc == nullptr || ops->free == nullptr) return kBadArgument;
    MemInfo info{0, static_cast<int32_t>(sizeof(Encoder)), nullptr};
    if (ops->alloc(0, &info) != 0 || info.buffer == nullptr) return kNoMemory;
    Encoder* e = new (info.buffer) Encoder();
    e->ops = *ops;
    // Sized for stereo, 65536 bytes, so a later SetParam can change the channel count without a
    // new allocation.
    MemInfo fifo{0, static_cast<int32_t>(kFifoFrames * 2 * sizeof(int16_t)), nullptr};
    if (e->ops.alloc(0, &fifo) != 0 || fifo.buffer == nullptr || !open_codec(e)) {
        if (fifo.buffer != nullptr) e->ops.free(0, fifo.buffer);
        // The table lives inside the block about to be freed, so a copy must make the last call.
        MemOperations o = e->ops;
        e->~Encoder();
        o.free(0, info.buffer);
        return kNoMemory;
    }
    e->fifo = static_cast<int16_t*>(fifo.buffer);
    *handle = e;
    return kOk;
}

// Takes the whole block or refuses it, leaving the queue as it was. Encoding waits for
// GetOutputData, which also makes room again.
uint32_t SetInputData(Handle handle, CodecBuffer* input) {
    Encoder* e = static_cast<Encoder*>(handle);
    if (e == nullptr || input == nullptr || (input->buffer == nullptr && input->length != 0)) return kBadArgument;
    const int ch = e->params.channels;
    // Two bytes per sample and channel: 4096 bytes at stereo are 1024 frames.
    const int frames = static_cast<int>(input->length / (2u * ch));
    if (frames > kFifoFrames - e->fifoFrames) return kBadArgument;
    memcpy(e->fifo + static_cast<size_t>(e->fifoFrames) * ch, input->buffer, static_cast<size_t>(frames) * 2 * ch);
    e->fifoFrames += frames;
    return kOk;
}

// Hands out at most one ADTS frame per call. A finished packet goes first; without one, a codec
// frame's worth of queued sound is sent and the loop asks again, as the encoder may take input
// before it gives output. Callers repeat until kNeedInput, then queue more.
uint32_t GetOutputData(Handle handle, CodecBuffer* output, OutputInfo* info) {
    Encoder* e = static_cast<Encoder*>(handle);
    if (e == nullptr || output == nullptr || output->buffer == nullptr) return kBadArgument;
    const int ch = e->params.channels;
    const int size = e->ctx->frame_size;
    for (;;) {
        if (avcodec_receive_packet(e->ctx, e->pkt) == 0) {
            const uint32_t length = 7u + static_cast<uint32_t>(e->pkt->size);
            // The second limit is the 13-bit length field of the header, at most 8191 bytes.
            const bool fits = length <= output->length && length < (1u << 13);
            if (fits) {
                write_adts(output->buffer, e, length);
                memcpy(output->buffer + 7, e->pkt->data, static_cast<size_t>(e->pkt->size));
                // On entry length is the room in the buffer, on success the bytes written, so a
                // caller must set it again before the next call.
                output->length = length;
                if (info != nullptr) *info = OutputInfo{e->params.sampleRate, ch, 16, 0, 0};
            }
            av_packet_unref(e->pkt);
            return fits ? kOk : kOutputSmall;
        }
        if (e->fifoFrames < size) return kNeedInput;
        // The encoder may still hold a reference to the last frame's samples; this gives the frame
        // buffers of its own before they are overwritten.
        if (av_frame_make_writable(e->frame) < 0) return kNoMemory;
        // Splits the interleaved samples into one float plane per channel, scaled to -1.0 up to
        // just below 1.0: 16384 becomes 0.5.
        for (int c = 0; c < ch; ++c) {
            float* out = reinterpret_cast<float*>(e->frame->data[c]);
            for (int k = 0; k < size; ++k) out[k] = e->fifo[static_cast<size_t>(k) * ch + c] / 32768.0f;
        }
        e->frame->pts = e->pts;
        e->pts += size;
        e->fifoFrames -= size;
        // fifoFrames is already the remainder here: of 1500 frames with a codec frame of 1024, 476
        // move to the front. The ranges can overlap, hence memmove.
        memmove(e->fifo, e->fifo + static_cast<size_t>(size) * ch, static_cast<size_t>(e->fifoFrames) * 2 * ch);
        if (avcodec_send_frame(e->ctx, e->frame) < 0) return kEnd;
    }
}

// Checks everything before touching the encoder, then reopens the codec, which empties the input
// queue even when the settings are unchanged.
uint32_t SetParam(Handle handle, int32_t id, void* param) {
    Encoder* e = static_cast<Encoder*>(handle);
    if (e == nullptr || param == nullptr || id != kParamAacEncoder) return kBadArgument;
    const EncoderParams p = *static_cast<const EncoderParams*>(param);
    int index = -1;
    for (int k = 0; k < static_cast<int>(sizeof kRates / sizeof kRates[0]); ++k)
        if (kRates[k] == p.sampleRate) index = k;
    // Only ADTS output is made: the caller's stream has no other framing.
    if (index < 0 || p.channels < 1 || p.channels > 2 || p.adtsUsed != 1 || p.bitRate < 8000 || p.bitRate > 320000)
        return kBadArgument;
    const EncoderParams old = e->params;
    const int oldIndex = e->rateIndex;
    e->params = p;
    e->rateIndex = index;
    if (open_codec(e)) return kOk;
    // The new settings did not open, so the old ones are put back and reopened: kBadArgument means
    // the encoder runs on as before with an empty queue, kNoMemory that neither opened.
    e->params = old;
    e->rateIndex = oldIndex;
    return open_codec(e) ? kBadArgument : kNoMemory;
}

uint32_t GetParam(Handle handle, int32_t id, void* param) {
    Encoder* e = static_cast<Encoder*>(handle);
    if (e == nullptr || param == nullptr || id != kParamAacEncoder) return kBadArgument;
    *static_cast<EncoderParams*>(param) = e->params;
    return kOk;
}

uint32_t Uninit(Handle handle) {
    Encoder* e = static_cast<Encoder*>(handle);
    if (e == nullptr) return kBadArgument;
    close_codec(e);
    // Copied out because the last free releases the block that holds the table.
    MemOperations ops = e->ops;
    if (e->fifo != nullptr) ops.free(0, e->fifo);
    e->~Encoder();
    ops.free(0, e);
    return kOk;
}

}  // namespace

// The one way in from outside: the six functions have internal linkage and are reached through
// this table.
extern "C" __attribute__((visibility("default"))) int32_t voGetAACEncAPI(CodecApi* api) {
    if (api == nullptr) return static_cast<int32_t>(kBadArgument);
    *api = CodecApi{Init, SetInputData, GetOutputData, SetParam, GetParam, Uninit};
    return 0;
}
