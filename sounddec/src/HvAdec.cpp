// The HvAdec functions: one decoder handle per stream over a DSP slot of the driver library.
#include "HvAdecHandle.h"

#include <android/log.h>
#include <cutils/properties.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chipdrv/HApiAudio.h"
#include "chipdrv/HvOS.h"
#include "common/BoardPath.h"

#define TAG "HALVO_ADEC_API"
#define LOGD(...) __android_log_print(ANDROID_LOG_DEBUG, TAG, __VA_ARGS__)
#define LOGI(...) __android_log_print(ANDROID_LOG_INFO, TAG, __VA_ARGS__)
#define LOGW(...) __android_log_print(ANDROID_LOG_WARN, TAG, __VA_ARGS__)
#define LOGE(...) __android_log_print(ANDROID_LOG_ERROR, TAG, __VA_ARGS__)

namespace {

// Driver codes.
enum : uint32_t {
    kParamPlayState = 8,
    kParamCook = 12,
    kParamXpcm = 13,
    kParamFrames = 15,
    kParamEsWrite = 16,
    kParamPcmConsumed = 17,
    kParamAllocate = 18,
    kParamFree = 19,
    kParamEnable = 20,
    kParamCommand = 21,
    kParamPcmLevel = 22,
};
enum : uint32_t {
    kInfoRateIndex = 1,
    kInfoPcm = 20,
    kInfoEsLevel = 22,
    kInfoEsBase = 23,
    kInfoEsSize = 24,
    kInfoPcmBase = 25,
    kInfoPcmSize = 26,
    kInfoAccumEs = 28,
    kInfoMadBase = 29,
    kInfoTrueHD = 34,
};
constexpr uint32_t kCommandStop = 2, kCommandPlay = 3;
constexpr uint32_t kPlayStateStopped = 0, kPlayStatePlaying = 8, kPlayState6 = 6;
constexpr uint32_t kEsFullMargin = 8192;
constexpr int kSlots = 3;

struct Codec {
    const char* name;
    uint32_t mask;
};
const Codec kCodecs[] = {
    {"NULL", 0},         {"MPEG", 0x4},          {"MP3", 0x8},         {"AAC", 0x40},     {"AC3", 0x10},
    {"DTS", 0x2000},     {"AMR-NB", 0x40000},    {"AMR-WB", 0x80000},  {"COOK", 0x1000},  {"VORBIS", 0x8000},
    {"XPCM", 0x2},       {"WMA", 0x800},         {"DRA", 0x100000},    {"FLAC", 0x4000},  {"TRUEHD_BYPASS", 0x400000},
    {"DTSLBR", 0x200000}, {"DTS_HD_BYPASS", 0x800000}, {"DTS_HD", 0x800000}, {"AC3P", 0x20},
};
constexpr int kCodecCount = sizeof(kCodecs) / sizeof(kCodecs[0]);

std::atomic<unsigned> gDumpCounter{0};

const char* _HvAdecCodecTypeToString(int type) {
    return type > 0 && type < kCodecCount ? kCodecs[type].name : "NULL";
}

// 0 for an unknown type.
uint32_t _HvAdecCodecTypeToAudioDriverType(int type) {
    if (type > 0 && type < kCodecCount) return kCodecs[type].mask;
    LOGE("%s, unknow audio type=0x%x", "_HvAdecCodecTypeToAudioDriverType", type);
    return 0;
}

int _AudioDriverIdToAId(int slot) {
    if (slot >= 0 && slot < kSlots) return slot;
    LOGE("%s: Err! AUDIO DRIVER ID is out of Range", "_AudioDriverIdToAId");
    return -1;
}

std::string property(const char* name) {
    char value[PROPERTY_VALUE_MAX] = "";
    property_get(name, value, "");
    return value;
}

bool isOn(const std::string& v, bool ignoreCase) {
    return v == "1" || (ignoreCase ? strcasecmp(v.c_str(), "true") == 0 : v == "true");
}

// Decoded, possibly protected content: private to the owner, and never through a planted link.
FILE* openDump(const char* stem) {
    char name[64];
    snprintf(name, sizeof name, "%s_%02u.bin", stem, gDumpCounter.fetch_add(1));
    int fd = open(board::path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (f == nullptr) close(fd);
    return f;
}

void closeDumps(HvAdecHandle* h) {
    if (h->pEsDump != nullptr) fclose(h->pEsDump);
    if (h->pPcmDump != nullptr) fclose(h->pPcmDump);
    h->pEsDump = h->pPcmDump = nullptr;
}

void releaseSecBlock(HvAdecHandle* h) {
    free(h->pSecBlock);
    h->pSecBlock = nullptr;
    h->u8SecFlag = 0;
}

uint8_t id(const HvAdecHandle* h) { return static_cast<uint8_t>(h->s32DecId); }

bool setParam(const HvAdecHandle* h, uint32_t code, uintptr_t value) {
    return HApi_AUDIO_SetAudioParam2(id(h), code, value) == 1;
}

bool getInfo(const HvAdecHandle* h, uint32_t code, uint32_t* value) {
    *value = 0;
    return HApi_AUDIO_GetAudioInfo2(id(h), code, value) == 1;
}

void* uncached(uint32_t physical) { return HvOS_PA2KSEG1(physical, 0); }

void* pa(uint32_t physical) { return reinterpret_cast<void*>(static_cast<uintptr_t>(physical)); }

// Both rings' pointers back to their starts, from their bases and sizes.
void rewindRings(HvAdecHandle* h, uint32_t madBase) {
    h->u32EsWrite = h->u32EsBase;
    h->u32EsEnd = h->u32EsBase + h->u32EsSize;
    h->u32EsOffset = h->u32EsBase - madBase;
    h->u32PcmRead = h->u32PcmBase;
    h->u32PcmEnd = h->u32PcmBase + h->u32PcmSize;
    h->u32PcmOffset = h->u32PcmBase - madBase;
}

void readRings(HvAdecHandle* h, uint32_t madBase) {
    getInfo(h, kInfoEsBase, &h->u32EsBase);
    getInfo(h, kInfoEsSize, &h->u32EsSize);
    LOGI("ID %d ES  base=%p, Size=0x%lx (%lu)", h->s32DecId, pa(h->u32EsBase),
         static_cast<unsigned long>(h->u32EsSize), static_cast<unsigned long>(h->u32EsSize));
    getInfo(h, kInfoPcmBase, &h->u32PcmBase);
    getInfo(h, kInfoPcmSize, &h->u32PcmSize);
    LOGI("ID %d PCM base=%p, Size=0x%lx (%lu)", h->s32DecId, pa(h->u32PcmBase),
         static_cast<unsigned long>(h->u32PcmSize), static_cast<unsigned long>(h->u32PcmSize));
    rewindRings(h, madBase);
}

}  // namespace

extern "C" {

int HvAdecOpen(int codecType, HvAdecHandle** out) {
    if (out == nullptr) return HVADEC_NULL_POINTER;
    bool freeAll = false;
    if (isOn(property("halvo.media.adec.reset"), true)) {
        LOGD("force reload audio dsp codec !!");
        property_set("halvo.media.adec.reset", "0");
        freeAll = true;
    }
    auto* h = static_cast<HvAdecHandle*>(malloc(sizeof(HvAdecHandle)));
    if (h == nullptr) return HVADEC_NO_MEMORY;
    uint32_t mask = _HvAdecCodecTypeToAudioDriverType(codecType);
    if (mask == 0) {
        free(h);
        return HVADEC_FAIL;
    }
    memset(h, 0, sizeof *h);
    h->s32DecId = -1;

    if (isOn(property("halvo.media.adec.dump_es"), false)) {
        LOGI("ES dump turned ON");
        h->pEsDump = openDump("/data/adec_es_dump");
        if (h->pEsDump == nullptr) LOGE("es_dump_fd open failed!!");
    }
    if (isOn(property("halvo.media.adec.dump_pcm"), false)) {
        LOGI("PCM dump turned ON");
        h->pPcmDump = openDump("/data/adec_pcm_dump");
        if (h->pPcmDump == nullptr) LOGE("pcm_dump_fd open failed!!");
    }

    if (freeAll) {
        LOGD("FORCE FREE ALL DSP RESOURCE START !!!!!!!!!");
        for (uint8_t slot = 0; slot < kSlots; ++slot) HApi_AUDIO_SetAudioParam2(slot, kParamFree, 0);
        LOGD("FORCE FREE ALL DSP RESOURCE END !!!!!!!!!");
    }

    const char* name = _HvAdecCodecTypeToString(codecType);
    int slot = -1;
    auto tryTwice = [&](uint8_t s) {
        if (HApi_AUDIO_SetAudioParam2(s, kParamAllocate, mask) == 1) return true;
        LOGW("No Resource for decoder(%s) Check Again !!", name);
        return HApi_AUDIO_SetAudioParam2(s, kParamAllocate, mask) == 1;
    };
    if (isOn(property("test.adec.dsp1"), true)) {
        LOGD("Force reload audio decoder on DEC DSP !!");
        if (tryTwice(0)) slot = 0;
    } else {
        for (int s = kSlots - 1; s >= 0 && slot < 0; --s)
            if (tryTwice(static_cast<uint8_t>(s))) slot = s;
    }
    if (slot >= 0) slot = _AudioDriverIdToAId(slot);
    if (slot < 0) {
        LOGE("No Resource for decoder(%s) !!", name);
        closeDumps(h);
        free(h);
        return HVADEC_FAIL;
    }
    h->s32DecId = slot;
    h->s32CodecType = codecType;
    LOGI("ADEC ID %u Reload decoder(%s) OK !!", static_cast<unsigned>(slot), name);
    *out = h;
    return HVADEC_OK;
}

int HvAdecClose(HvAdecHandle* h) {
    if (h == nullptr) return HVADEC_NULL_POINTER;
    closeDumps(h);
    setParam(h, kParamCommand, kCommandStop);
    setParam(h, kParamPlayState, kPlayStateStopped);
    setParam(h, kParamEsWrite, h->u32EsOffset);
    setParam(h, kParamEnable, 0);
    if (HApi_AUDIO_SetAudioParam2(id(h), kParamFree, 0) == 0)
        LOGE("ADEC ID %u Free Decoder Fail !!", static_cast<unsigned>(h->s32DecId));
    LOGI("ADEC ID %d closed, handle %p", h->s32DecId, static_cast<void*>(h));
    releaseSecBlock(h);
    free(h);
    return HVADEC_OK;
}

int HvAdecInit(HvAdecHandle* h) {
    if (h == nullptr) return HVADEC_NULL_POINTER;
    setParam(h, kParamCommand, kCommandStop);
    setParam(h, kParamPlayState, kPlayStateStopped);
    uint32_t mad = 0;
    getInfo(h, kInfoMadBase, &mad);
    LOGI("ID %d MAD base=%p", h->s32DecId, pa(mad));
    readRings(h, mad);
    setParam(h, kParamEsWrite, h->u32EsOffset);
    setParam(h, kParamFrames, 1);
    setParam(h, kParamEnable, 1);
    setParam(h, kParamPcmLevel, 0x1100);
    h->u32PcmCounter = 0;
    return HVADEC_OK;
}

int HvAdecReset(HvAdecHandle* h) {
    if (h == nullptr) return HVADEC_NULL_POINTER;
    uint32_t mad = 0;
    getInfo(h, kInfoMadBase, &mad);
    rewindRings(h, mad);
    setParam(h, kParamEsWrite, h->u32EsOffset);
    h->u32PcmCounter = 0;
    return HVADEC_OK;
}

int HvAdecReady(HvAdecHandle* h, HvAdecPcmInfo* info) {
    if (h == nullptr || info == nullptr) return HVADEC_NULL_POINTER;
    static_assert(sizeof(HvAdecPcmInfo) == sizeof(HApi_AUDIO_PcmInfo), "driver record");
    if (HApi_AUDIO_GetAudioInfo2(id(h), kInfoPcm, info) != 1) {
        LOGE("can not get PCM1 Info");
        return HVADEC_DRIVER_FAIL;
    }
    if (info->u32Counter == h->u32PcmCounter) return HVADEC_NO_NEW_PCM;
    h->u32PcmCounter = info->u32Counter;
    return HVADEC_OK;
}

int HvAdecPcmGet(HvAdecHandle* h, const HvAdecPcmInfo* info, void* destination) {
    if (h == nullptr || info == nullptr || destination == nullptr) return HVADEC_NULL_POINTER;
    const uint32_t address = info->u32Address, length = info->u32Length;
    // The driver's record is trusted no further than the ring it must lie in.
    if (address < h->u32PcmBase || address >= h->u32PcmEnd || length > h->u32PcmSize) return HVADEC_FAIL;
    HvOS_ReadMemory();
    // A block that ends exactly at the ring's end still takes the second (empty) copy.
    const uint32_t toEnd = h->u32PcmEnd - address;
    const bool split = toEnd <= length;
    const uint32_t first = split ? toEnd : length;
    void* src1 = uncached(address);
    void* src2 = split ? uncached(h->u32PcmBase) : nullptr;
    if (src1 == nullptr || (split && src2 == nullptr)) return HVADEC_FAIL;
    h->u32PcmRead = address;
    memcpy(destination, src1, first);
    if (split) memcpy(static_cast<uint8_t*>(destination) + first, src2, length - first);
    if (h->pPcmDump != nullptr) fwrite(destination, 1, length, h->pPcmDump);
    HvOS_FlushMemory();
    setParam(h, kParamPcmConsumed, length);
    return HVADEC_OK;
}

uint32_t HvAdecESallocCopy(HvAdecHandle* h, const void* data, uint32_t size) {
    if (h == nullptr) return 0;
    if (size == 0) {
        LOGE("%s: size can not be 0", "HvAdecESallocCopy");
        return 0;
    }
    if (data == nullptr) return 0;
    uint32_t level = 0;
    if (!getInfo(h, kInfoEsLevel, &level)) {
        LOGE("can not get ES level");
        return 0;
    }
    // A level at or beyond the ring's size means full, not a wrapped-around room.
    if (level >= h->u32EsSize || size >= h->u32EsSize - level) return 0;
    uint32_t room = h->u32EsEnd - h->u32EsWrite;
    void* dst1 = uncached(h->u32EsWrite);
    void* dst2 = size < room ? nullptr : uncached(h->u32EsBase);
    if ((room > 0 && dst1 == nullptr) || (size >= room && dst2 == nullptr)) return 0;
    if (h->pEsDump != nullptr) fwrite(data, 1, size, h->pEsDump);
    if (size < room) {
        memcpy(dst1, data, size);
        h->u32EsWrite += size;
    } else {
        if (room > 0) memcpy(dst1, data, room);
        memcpy(dst2, static_cast<const uint8_t*>(data) + room, size - room);
        h->u32EsWrite = h->u32EsBase + (size - room);
    }
    HvOS_FlushMemory();
    if (!setParam(h, kParamEsWrite, h->u32EsOffset + (h->u32EsWrite - h->u32EsBase)))
        LOGE("%s: Can not set ES write address !!", "HvAdecESallocCopy");
    return h->u32EsWrite;
}

int HvAdecSetPlayControl(HvAdecHandle* h, int command) {
    if (h == nullptr) return HVADEC_NULL_POINTER;
    bool ok;
    switch (command) {
    case HVADEC_PLAY:
        setParam(h, kParamPlayState, kPlayStatePlaying);
        ok = setParam(h, kParamCommand, kCommandPlay);
        break;
    case HVADEC_PLAY_STATE6: ok = setParam(h, kParamPlayState, kPlayState6); break;
    default:
        if (command != HVADEC_PLAY_STOP) LOGW("UN-SUPPORT PLAY COMMAND (%d) !! STOP DECODE !!", command);
        setParam(h, kParamCommand, kCommandStop);
        ok = setParam(h, kParamPlayState, kPlayStateStopped);
        break;
    }
    if (ok) return HVADEC_OK;
    LOGE("CAN NOT SET AUDIO PLAY COMMAND (%d) !!!", command);
    return HVADEC_DRIVER_FAIL;
}

int HvAdecSetNeedDecodeFrameNum(HvAdecHandle* h, uint32_t frames) {
    if (h == nullptr) return HVADEC_NULL_POINTER;
    if (setParam(h, kParamFrames, frames)) return HVADEC_OK;
    LOGE("CAN NOT SET AUDIO NEED DECODE FRAME NUMBER (%d) !!!", static_cast<int>(frames));
    return HVADEC_DRIVER_FAIL;
}

int HvAdecSetXpcmParam(HvAdecHandle* h, const HvAdecXpcmParam* p) {
    if (h == nullptr || p == nullptr) return HVADEC_NULL_POINTER;
    HvAdecXpcmDriverRecord r;
    memset(&r, 0, sizeof r);
    static const uint32_t types[] = {1, 2, 6, 7, 17};
    if (p->u32Type < 5) {
        r.u32Type = types[p->u32Type];
    } else {
        LOGE("UNKNOW XPCM TYPE (%d) !!", static_cast<int>(p->u32Type));
        r.u32Type = 1;
    }
    r.u16SampleRate = p->u16SampleRate;
    r.u16BlockSize = p->u16BlockSize;
    r.u16SamplesPerBlock = p->u16SamplesPerBlock;
    r.u8ChannelsMinus1 = static_cast<uint8_t>(p->u8Channels - 1);
    r.u8BitsPerSample = p->u8BitsPerSample;
    LOGI("Set XPCM: Type           %u", r.u32Type);
    LOGI("Set XPCM: BlockSize      %u", r.u16BlockSize);
    LOGI("Set XPCM: SamplePerBlock %u", r.u16SamplesPerBlock);
    LOGI("Set XPCM: SampleRate     %u", r.u16SampleRate);
    LOGI("Set XPCM: BitsPerSample  %u", r.u8BitsPerSample);
    LOGI("Set XPCM: Channels       %u", r.u8ChannelsMinus1);
    if (setParam(h, kParamXpcm, reinterpret_cast<uintptr_t>(&r))) return HVADEC_OK;
    LOGE("CAN NOT SET XPCM PARAM !!!");
    return HVADEC_DRIVER_FAIL;
}

int HvAdecSetCookParam(HvAdecHandle* h, const HvAdecCookParam* p) {
    if (h == nullptr || p == nullptr) return HVADEC_NULL_POINTER;
    // The records hold 5 codecs; a larger count is cut to what they hold.
    int n = p->u8NumCodecs < kCookCodecsMax ? p->u8NumCodecs : kCookCodecsMax;
    LOGI("NumCodecs=%d", n);
    LOGI("SampleRate=%d", p->u16SampleRate);
    LOGI("Samples=%d", p->u16Samples);
    HvAdecCookDriverRecord r;
    memset(&r, 0, sizeof r);
    for (int i = 0; i < n; ++i) {
        LOGI("Channels[%d]=%d", i, p->u8Channels[i]);
        LOGI("Regions[%d]=%d", i, p->u16Regions[i]);
        LOGI("cplStart[%d]=%d", i, p->u16CplStart[i]);
        LOGI("cplQbits[%d]=%d", i, p->u16CplQbits[i]);
        LOGI("FrameSize[%d]=%d", i, p->u16FrameSize[i]);
        r.u16Channels[i] = p->u8Channels[i];
        r.u16Regions[i] = p->u16Regions[i];
        r.u16CplStart[i] = p->u16CplStart[i];
        r.u16CplQbits[i] = p->u16CplQbits[i];
        r.u16FrameSize[i] = p->u16FrameSize[i];
    }
    r.u16NumCodecs = static_cast<uint16_t>(n);
    r.u16Samples = p->u16Samples;
    r.u16SampleRate = p->u16SampleRate;
    if (setParam(h, kParamCook, reinterpret_cast<uintptr_t>(&r))) return HVADEC_OK;
    LOGE("CAN NOT SET COOK PARAM !!!");
    return HVADEC_DRIVER_FAIL;
}

int HvAdecSetPCMDiff(HvAdecHandle* h, uint32_t diff) {
    if (h == nullptr) return HVADEC_NULL_POINTER;
    // Advisory: a failure is logged and the caller still gets 1.
    if (!setParam(h, kParamPcmLevel, diff >> 4)) LOGE("Setup SPDIF PCM level Fail !!!");
    return HVADEC_OK;
}

int HvAdecGetSampleRate(HvAdecHandle* h) {
    static const int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    if (h == nullptr) return -1;
    uint32_t index = 0;
    if (!getInfo(h, kInfoRateIndex, &index) || index < 1 || index > 9) return -1;
    return rates[index - 1];
}

int HvAdecCheckEsFull(HvAdecHandle* h, int* full) {
    if (h == nullptr || full == nullptr) return HVADEC_NULL_POINTER;
    uint32_t level = 0;
    if (!getInfo(h, kInfoEsLevel, &level)) {
        LOGE("%s: Can not Get ES Level !!", "HvAdecCheckEsFull");
        return HVADEC_ES_LEVEL_FAIL;
    }
    *full = static_cast<uint64_t>(level) + kEsFullMargin >= h->u32EsSize ? 1 : 0;
    return HVADEC_OK;
}

int HvAdecGetESFreeSpace(HvAdecHandle* h) {
    if (h == nullptr) {
        LOGE("%s: pHandle can not be NULL !!", "HvAdecGetESFreeSpace");
        return 0;
    }
    uint32_t level = 0;
    if (!getInfo(h, kInfoEsLevel, &level)) {
        LOGE("%s: Can not Get ES Level !!", "HvAdecGetESFreeSpace");
        return 0;
    }
    return level >= h->u32EsSize ? 0 : static_cast<int>(h->u32EsSize - level);
}

int HvAdecGetDecID(HvAdecHandle* h) { return h == nullptr ? -1 : static_cast<int8_t>(h->s32DecId); }

int HvAdecGetAccumEsCnt(HvAdecHandle* h, uint32_t* count) {
    if (h == nullptr || count == nullptr) return HVADEC_NULL_POINTER;
    uint32_t v = 0;
    if (!getInfo(h, kInfoAccumEs, &v)) {
        LOGE("%s: Can not Get Accum ES Cnt !!", "HvAdecGetAccumEsCnt");
        return HVADEC_FAIL;
    }
    *count = v * 2;
    return HVADEC_OK;
}

int HvAdecSetAudioDelay(uint32_t ms) {
    if (ms < 32 || ms > 400) return HVADEC_NULL_POINTER;
    return HApi_SND_SetParam1(15, ms) != 0 ? HVADEC_OK : HVADEC_DRIVER_FAIL;
}

int HvAdecGetAudioDelay(uint32_t* us) {
    if (us == nullptr) return HVADEC_NULL_POINTER;
    uint32_t ms = HApi_SND_GetParam1(14);
    ms = ms < 32 ? 32 : ms > 400 ? 400 : ms;
    *us = ms * 1000;
    return HVADEC_OK;
}

int HvAdecPreCheckSecInfo(HvAdecHandle* h, const HvAdecOmxBufferHeader* header, uint8_t value) {
    if (h == nullptr || header == nullptr) {
        LOGE("%s: bufHdr NULL !!", "HvAdecPreCheckSecInfo");
        return HVADEC_NULL_POINTER;
    }
    releaseSecBlock(h);  // a block of the previous buffer is not the caller's to free
    h->u8SecValue = value;
    const auto* rec = static_cast<const uint8_t*>(header->pInputPortPrivate);
    if ((header->nFlags & HVADEC_OMX_FLAG_EXTRADATA) != 0 && rec != nullptr) {
        uint32_t magic;
        memcpy(&magic, rec + HVADEC_SEC_MAGIC_OFFSET, sizeof magic);
        if (magic == HVADEC_SEC_MAGIC) {
            const uint8_t* source;
            uint32_t count;
            memcpy(&source, rec + HVADEC_SEC_ADDRESS_OFFSET, sizeof source);
            memcpy(&count, rec + HVADEC_SEC_COUNT_OFFSET, sizeof count);
            uint64_t length = (static_cast<uint64_t>(count) + 7) * 8;
            if (source != nullptr && length <= HVADEC_SEC_BLOCK_MAX) {
                h->pSecBlock = malloc(length);
                if (h->pSecBlock != nullptr) {
                    memcpy(h->pSecBlock, source + 4, length);
                    h->u8SecFlag = 1;
                }
            } else {
                LOGE("%s: security block of %llu bytes refused", "HvAdecPreCheckSecInfo",
                     static_cast<unsigned long long>(length));
            }
        }
    } else {
        LOGI("%s: no extradata !", "HvAdecPreCheckSecInfo");
    }
    return h->u8SecFlag != 0 || h->u8SecValue != 0 ? HVADEC_SECURE : HVADEC_NOT_SECURE;
}

void HvAdecReleaseSecInfo(HvAdecHandle* h) {
    if (h == nullptr) {
        LOGE("%s: pHandle NULL !!", "HvAdecReleaseSecInfo");
        return;
    }
    if (h->u8SecFlag != 0) releaseSecBlock(h);
}

int HvAdec_SetSecurityMode(int mode) {
    LOGI("%s: security mode: %d", "HvAdec_SetSecurityMode", mode);
    return HApi_AUDIO_SetCommAudioInfo(72, mode ? 2 : 3, 255);
}

int HvAdecSetDolbyDownmixMode(HvAdecHandle* h, int mode) {
    if (h == nullptr) return HVADEC_NULL_POINTER;
    const char* fn = "HvAdecSetDolbyDownmixMode";
    unsigned dec = static_cast<unsigned>(h->s32DecId);
    if (h->s32CodecType != HVADEC_CODEC_AC3) {
        LOGE("%s: ADEC ID %u is not AC3 (%s) !!", fn, dec, _HvAdecCodecTypeToString(h->s32CodecType));
        return HVADEC_NOT_AC3;
    }
    uint32_t value = mode == 1 ? 1 : mode == 2 ? 2 : 0;
    if (HApi_AUDIO_SetAC3Info(6, value, 0) != 0) {
        LOGI("%s: ADEC ID %u AC3 setup downmix mode %d OK !!", fn, dec, mode);
        return HVADEC_OK;
    }
    LOGE("%s: ADEC ID %u AC3 setup downmix mode %d Fail !!", fn, dec, mode);
    return HVADEC_DRIVER_FAIL;
}

int HvAdecGetTrueHD(HvAdecHandle* h, uint32_t* enabled) {
    if (h == nullptr || enabled == nullptr) return HVADEC_NULL_POINTER;
    uint32_t v = 0;
    if (!getInfo(h, kInfoTrueHD, &v)) {
        LOGE("%s: Can not Get trueHD enable !!", "HvAdecGetTrueHD");
        return HVADEC_FAIL;
    }
    *enabled = v == 1 ? 1 : 0;
    return HVADEC_OK;
}

int HvAdecCheckR2Decode(HvAdecHandle* h, uint32_t* state) {
    if (h == nullptr || state == nullptr) return HVADEC_NULL_POINTER;
    *state = static_cast<uint32_t>(HApi_AUDIO_GetCommAudioInfo(83));
    return HVADEC_OK;
}

}  // extern "C"
