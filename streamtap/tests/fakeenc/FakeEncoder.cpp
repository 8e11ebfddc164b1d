// Stand-in AAC encoder libraries with faults, built as "libstagefright.so" in folders of their
// own: FAKE_NOSYM exports no voGetAACEncAPI; FAKE_TWICE gives two frames per input block, then
// asks for input; FAKE_STUCK answers every output request with an unknown result.
#include "media/AacEncoderApi.h"

#include <cstring>

namespace {

using namespace aacenc;

int g_state = 0;

uint32_t Init(Handle* h, int, InitData*) {
    *h = &g_state;
    return kOk;
}
uint32_t SetInputData(Handle, CodecBuffer*) {
    g_state = 0;
    return kOk;
}
uint32_t GetOutputData(Handle, CodecBuffer* out, OutputInfo*) {
#ifdef FAKE_STUCK
    (void)out;
    return 0x80000001;
#else
    if (g_state >= 2) return kNeedInput;
    ++g_state;
    // A 16-byte ADTS frame: 48 kHz stereo LC header, silence behind it.
    const uint8_t frame[16] = {0xFF, 0xF1, 0x4C, 0x80, 0x02, 0x1F, 0xFC, 0x21, 0x10, 0x04, 0x60, 0x8C, 0x1C, 0, 0, 0};
    memcpy(out->buffer, frame, sizeof frame);
    out->length = sizeof frame;
    return kOk;
#endif
}
uint32_t SetParam(Handle, int32_t, void*) { return kOk; }
uint32_t GetParam(Handle, int32_t, void*) { return kOk; }
uint32_t Uninit(Handle) { return kOk; }

}  // namespace

#ifdef FAKE_NOSYM
extern "C" __attribute__((visibility("default"))) int32_t voGetSomethingElse(CodecApi* api) {
#else
extern "C" __attribute__((visibility("default"))) int32_t voGetAACEncAPI(CodecApi* api) {
#endif
    *api = CodecApi{Init, SetInputData, GetOutputData, SetParam, GetParam, Uninit};
    return 0;
}
