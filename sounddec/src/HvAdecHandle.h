// The decoder handle and the driver's parameter records, laid out as the driver and the
// handle's users expect; the static_asserts hold those layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "sounddec/HvAdec.h"

struct HvAdecHandle {
    int32_t s32DecId;
    int32_t s32CodecType;
    uint32_t u32PcmCounter;
    uint32_t u32EsBase;
    uint32_t u32EsEnd;
    uint32_t u32EsWrite;
    uint32_t u32EsSize;
    uint32_t u32EsOffset;
    uint32_t u32PcmBase;
    uint32_t u32PcmEnd;
    uint32_t u32PcmRead;
    uint32_t u32PcmSize;
    uint32_t u32PcmOffset;
    uint8_t u8Reserved[2];
    uint8_t u8SecFlag;
    uint8_t u8SecValue;
    void* pSecBlock;
    FILE* pEsDump;
    FILE* pPcmDump;
};
static_assert(offsetof(HvAdecHandle, u32PcmOffset) == 48, "handle layout");
static_assert(offsetof(HvAdecHandle, u8SecFlag) == 54 && offsetof(HvAdecHandle, u8SecValue) == 55, "handle layout");
static_assert(offsetof(HvAdecHandle, pSecBlock) == 56, "handle layout");
static_assert(sizeof(HvAdecHandle) == 56 + 3 * sizeof(void*), "handle layout");

// Parameter 13.
struct HvAdecXpcmDriverRecord {
    uint32_t u32Type;
    uint16_t u16SampleRate;
    uint16_t u16BlockSize;
    uint16_t u16SamplesPerBlock;
    uint8_t u8ChannelsMinus1;
    uint8_t u8BitsPerSample;
};
static_assert(sizeof(HvAdecXpcmDriverRecord) == 12, "XPCM driver record");
static_assert(offsetof(HvAdecXpcmDriverRecord, u8ChannelsMinus1) == 10, "XPCM driver record");
static_assert(sizeof(HvAdecXpcmParam) == 12 && offsetof(HvAdecXpcmParam, u16SampleRate) == 4 &&
                  offsetof(HvAdecXpcmParam, u16BlockSize) == 6 && offsetof(HvAdecXpcmParam, u16SamplesPerBlock) == 8 &&
                  offsetof(HvAdecXpcmParam, u8Channels) == 10 && offsetof(HvAdecXpcmParam, u8BitsPerSample) == 11,
              "XPCM record");

// Parameter 12: the caller's arrays widened to 16 bits.
constexpr int kCookCodecsMax = 5;
struct HvAdecCookDriverRecord {
    uint16_t u16Channels[kCookCodecsMax];
    uint16_t u16Regions[kCookCodecsMax];
    uint16_t u16CplStart[kCookCodecsMax];
    uint16_t u16CplQbits[kCookCodecsMax];
    uint16_t u16FrameSize[kCookCodecsMax];
    uint16_t u16NumCodecs;
    uint16_t u16Samples;
    uint16_t u16SampleRate;
};
static_assert(sizeof(HvAdecCookDriverRecord) == 56, "COOK driver record");
static_assert(offsetof(HvAdecCookDriverRecord, u16NumCodecs) == 50 &&
                  offsetof(HvAdecCookDriverRecord, u16SampleRate) == 54,
              "COOK driver record");
static_assert(sizeof(HvAdecCookParam) == 52 && offsetof(HvAdecCookParam, u16Regions) == 6 &&
                  offsetof(HvAdecCookParam, u16CplStart) == 16 && offsetof(HvAdecCookParam, u16CplQbits) == 26 &&
                  offsetof(HvAdecCookParam, u16FrameSize) == 36 && offsetof(HvAdecCookParam, u8NumCodecs) == 46 &&
                  offsetof(HvAdecCookParam, u16Samples) == 48 && offsetof(HvAdecCookParam, u16SampleRate) == 50,
              "COOK record");
static_assert(sizeof(HvAdecPcmInfo) == 12, "PCM information record");
