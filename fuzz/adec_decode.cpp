// libsounddec's whole decode path: an elementary stream of any codec, written through the ES
// ring into the DSP stand-in's engine (libavcodec and the hand-made ones) and taken out as PCM,
// with stops, resets and XPCM parameters on the way. Input: the codec (1 + byte % 18), the
// chunk size ((byte % 64 + 1) x 64), flags (1: reset halfway, 2: stop and play halfway, 4: XPCM
// parameters follow, 12 bytes), then the stream.
#include <chipdrv/Sim.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "sounddec/HvAdec.h"

namespace sim = chipdrv::sim;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boardRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int type = 1 + data[0] % 18;
    const size_t chunk = (data[1] % 64 + 1) * 64u;
    const uint8_t flags = data[2];
    data += 3;
    size -= 3;
    HvAdecXpcmParam xpcm{};
    if (flags & 4) {
        if (size < 12) return 0;
        memcpy(&xpcm.u32Type, data, 4);
        memcpy(&xpcm.u16SampleRate, data + 4, 2);
        memcpy(&xpcm.u16BlockSize, data + 6, 2);
        memcpy(&xpcm.u16SamplesPerBlock, data + 8, 2);
        xpcm.u8Channels = data[10];
        xpcm.u8BitsPerSample = data[11];
        data += 12;
        size -= 12;
    }
    sim::reset();
    for (int slot = 0; slot < sim::kAudioSlots; ++slot) sim::setRingSizes(slot, 0x2000, 0x4000);
    HvAdecHandle* h = nullptr;
    if (HvAdecOpen(type, &h) != HVADEC_OK) return 0;
    HvAdecInit(h);
    if (flags & 4) HvAdecSetXpcmParam(h, &xpcm);
    HvAdecSetPlayControl(h, HVADEC_PLAY);
    std::vector<uint8_t> pcm;
    auto drain = [&] {
        bool any = false;
        HvAdecPcmInfo info;
        for (int blocks = 0; blocks < 4096 && HvAdecReady(h, &info) == HVADEC_OK; ++blocks) {
            pcm.resize(std::max<uint32_t>(info.u32Length, 1));
            if (HvAdecPcmGet(h, &info, pcm.data()) != HVADEC_OK) break;
            any = true;
        }
        return any;
    };
    for (size_t off = 0; off < size; off += chunk) {
        if (off >= size / 2 && off < size / 2 + chunk) {
            if (flags & 1) HvAdecReset(h);
            if (flags & 2) {
                HvAdecSetPlayControl(h, HVADEC_PLAY_STOP);
                HvAdecSetPlayControl(h, HVADEC_PLAY);
            }
        }
        const uint32_t n = static_cast<uint32_t>(std::min(chunk, size - off));
        // A ring that stays full with nothing decoded ends the input, as a stuck decoder would.
        for (int idle = 0; HvAdecESallocCopy(h, data + off, n) == 0 && idle < 8;)
            idle = drain() ? 0 : idle + 1;
        drain();
    }
    while (drain()) {
    }
    HvAdecSetPlayControl(h, HVADEC_PLAY_STOP);
    HvAdecClose(h);
    return 0;
}
