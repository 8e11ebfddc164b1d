// libsounddec's ring records over the DSP stand-in: ES writes against the level the DSP reports,
// PCM blocks at the place and length its information record gives, and the security record of
// an input buffer. Input: ES and PCM ring sizes (16-bit words, in 16-byte units, 0 = default),
// then operations (an operation byte and its fields, little-endian).
#include <chipdrv/Sim.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "sounddec/HvAdec.h"

namespace sim = chipdrv::sim;

namespace {

struct Reader {
    const uint8_t* p;
    size_t left;
    bool take(void* out, size_t n) {
        if (left < n) return false;
        memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
};

// Caller's memory: ES data, and the security block's source (its record holds the address).
uint8_t gData[HVADEC_SEC_BLOCK_MAX + 4];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boardRoot();
    for (size_t i = 0; i < sizeof gData; ++i) gData[i] = static_cast<uint8_t>(i * 7 + 3);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    uint16_t esUnits = 0, pcmUnits = 0;
    if (!in.take(&esUnits, 2) || !in.take(&pcmUnits, 2)) return 0;
    sim::reset();
    for (int slot = 0; slot < sim::kAudioSlots; ++slot) sim::setRingSizes(slot, esUnits * 16u, pcmUnits * 16u);
    HvAdecHandle* h = nullptr;
    if (HvAdecOpen(HVADEC_CODEC_MP3, &h) != HVADEC_OK) return 0;
    HvAdecInit(h);
    const int slot = HvAdecGetDecID(h);
    const sim::SlotView view = sim::slot(slot);
    uint8_t op = 0;
    for (int ops = 0; ops < 64 && in.take(&op, 1); ++ops) {
        switch (op % 5) {
            case 0: {  // ES write, with the level the DSP reports (all ones: its own)
                uint16_t n = 0;
                uint32_t level = 0;
                if (!in.take(&n, 2) || !in.take(&level, 4)) break;
                sim::overrideEsLevel(slot, level == UINT32_MAX ? -1 : level);
                HvAdecESallocCopy(h, gData, n);
                break;
            }
            case 1: {  // a PCM block: counter, offset from the ring's base, length
                uint32_t counter = 0, offset = 0, length = 0;
                if (!in.take(&counter, 4) || !in.take(&offset, 4) || !in.take(&length, 4)) break;
                sim::overridePcmInfo(slot, counter, view.pcmBase + offset, length);
                HvAdecPcmInfo info{};
                if (HvAdecReady(h, &info) != HVADEC_OK) break;
                // Exactly the record's length, as the caller's contract asks (what fits the ring).
                std::vector<uint8_t> out(std::max<uint32_t>(1, std::min(info.u32Length, view.pcmSize)));
                HvAdecPcmGet(h, &info, out.data());
                break;
            }
            case 2: {  // an input buffer's header flags, the security value and its private record
                uint32_t flags = 0;
                uint8_t value = 0;
                uint8_t record[96];
                if (!in.take(&flags, 4) || !in.take(&value, 1) || !in.take(record, sizeof record)) break;
                const uint8_t* source = gData;
                memcpy(record + HVADEC_SEC_ADDRESS_OFFSET, &source, sizeof source);
                HvAdecOmxBufferHeader header{};
                header.nFlags = flags;
                header.pInputPortPrivate = record;
                HvAdecPreCheckSecInfo(h, &header, value);
                if (value & 1) HvAdecReleaseSecInfo(h);
                break;
            }
            case 3:
                HvAdecReset(h);
                break;
            default: {
                int full = 0;
                HvAdecCheckEsFull(h, &full);
                HvAdecGetESFreeSpace(h);
            }
        }
    }
    HvAdecClose(h);
    return 0;
}
