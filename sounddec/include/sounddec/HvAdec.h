// libsounddec: the HvAdec interface over the SoC's audio decoder DSP, for a media-framework audio
// decoder component. Plain C functions on an opaque decoder handle; 1 means success.
#ifndef SOUNDDEC_HVADEC_H
#define SOUNDDEC_HVADEC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HvAdecHandle HvAdecHandle;

// Codec types given to HvAdecOpen.
enum {
    HVADEC_CODEC_MPEG = 1,
    HVADEC_CODEC_MP3 = 2,
    HVADEC_CODEC_AAC = 3,
    HVADEC_CODEC_AC3 = 4,
    HVADEC_CODEC_DTS = 5,
    HVADEC_CODEC_AMR_NB = 6,
    HVADEC_CODEC_AMR_WB = 7,
    HVADEC_CODEC_COOK = 8,
    HVADEC_CODEC_VORBIS = 9,
    HVADEC_CODEC_XPCM = 10,
    HVADEC_CODEC_WMA = 11,
    HVADEC_CODEC_DRA = 12,
    HVADEC_CODEC_FLAC = 13,
    HVADEC_CODEC_TRUEHD_BYPASS = 14,
    HVADEC_CODEC_DTSLBR = 15,
    HVADEC_CODEC_DTS_HD_BYPASS = 16,
    HVADEC_CODEC_DTS_HD = 17,
    HVADEC_CODEC_AC3P = 18
};

// Results.
enum {
    HVADEC_DRIVER_FAIL = 0,   // a driver call failed
    HVADEC_OK = 1,
    HVADEC_NULL_POINTER = 2,  // also: audio delay out of range
    HVADEC_NOT_AC3 = 3,
    HVADEC_ES_LEVEL_FAIL = 4,
    HVADEC_FAIL = 5,          // failure, or no decoder resource
    HVADEC_NO_NEW_PCM = 7,
    HVADEC_NO_MEMORY = 11,
    HVADEC_SECURE = 13,
    HVADEC_NOT_SECURE = 14
};

// Play commands of HvAdecSetPlayControl.
enum { HVADEC_PLAY_STOP = 0, HVADEC_PLAY = 1, HVADEC_PLAY_STATE6 = 2 };

// A ready PCM block, as the driver reports it: counter, physical address, length in bytes.
typedef struct {
    uint32_t u32Counter;
    uint32_t u32Address;
    uint32_t u32Length;
} HvAdecPcmInfo;

// XPCM parameters (type 0 to 4).
typedef struct {
    uint32_t u32Type;
    uint16_t u16SampleRate;
    uint16_t u16BlockSize;
    uint16_t u16SamplesPerBlock;
    uint8_t u8Channels;
    uint8_t u8BitsPerSample;
} HvAdecXpcmParam;

// COOK parameters: up to 5 codecs.
typedef struct {
    uint8_t u8Channels[5];
    uint8_t u8Spare0;
    uint16_t u16Regions[5];
    uint16_t u16CplStart[5];
    uint16_t u16CplQbits[5];
    uint16_t u16FrameSize[5];
    uint8_t u8NumCodecs;
    uint8_t u8Spare1;
    uint16_t u16Samples;
    uint16_t u16SampleRate;
} HvAdecCookParam;

// The OpenMAX IL buffer header's public fields, in the standard's order.
typedef struct {
    uint32_t nSize;
    uint32_t nVersion;
    uint8_t* pBuffer;
    uint32_t nAllocLen;
    uint32_t nFilledLen;
    uint32_t nOffset;
    void* pAppPrivate;
    void* pPlatformPrivate;
    void* pInputPortPrivate;
    void* pOutputPortPrivate;
    void* hMarkTargetComponent;
    void* pMarkData;
    uint32_t nTickCount;
    int64_t nTimeStamp;
    uint32_t nFlags;
    uint32_t nOutputPortIndex;
    uint32_t nInputPortIndex;
} HvAdecOmxBufferHeader;
#define HVADEC_OMX_FLAG_EXTRADATA 0x40u
// The input port's private record: magic at byte 28, source address at byte 32, count at byte 88.
#define HVADEC_SEC_MAGIC 0x7F000001u
#define HVADEC_SEC_MAGIC_OFFSET 28
#define HVADEC_SEC_ADDRESS_OFFSET 32
#define HVADEC_SEC_COUNT_OFFSET 88
// Largest security block copied.
#define HVADEC_SEC_BLOCK_MAX 65536u

int HvAdecOpen(int codecType, HvAdecHandle** out);
int HvAdecClose(HvAdecHandle* handle);
int HvAdecInit(HvAdecHandle* handle);
int HvAdecReset(HvAdecHandle* handle);
int HvAdecReady(HvAdecHandle* handle, HvAdecPcmInfo* info);
int HvAdecPcmGet(HvAdecHandle* handle, const HvAdecPcmInfo* info, void* destination);
uint32_t HvAdecESallocCopy(HvAdecHandle* handle, const void* data, uint32_t size);
int HvAdecSetPlayControl(HvAdecHandle* handle, int command);
int HvAdecSetNeedDecodeFrameNum(HvAdecHandle* handle, uint32_t frames);
int HvAdecSetXpcmParam(HvAdecHandle* handle, const HvAdecXpcmParam* param);
int HvAdecSetCookParam(HvAdecHandle* handle, const HvAdecCookParam* param);
int HvAdecSetPCMDiff(HvAdecHandle* handle, uint32_t diff);
int HvAdecGetSampleRate(HvAdecHandle* handle);
int HvAdecCheckEsFull(HvAdecHandle* handle, int* full);
int HvAdecGetESFreeSpace(HvAdecHandle* handle);
int HvAdecGetDecID(HvAdecHandle* handle);
int HvAdecGetAccumEsCnt(HvAdecHandle* handle, uint32_t* count);
int HvAdecSetAudioDelay(uint32_t milliseconds);
int HvAdecGetAudioDelay(uint32_t* microseconds);
int HvAdecPreCheckSecInfo(HvAdecHandle* handle, const HvAdecOmxBufferHeader* header, uint8_t value);
void HvAdecReleaseSecInfo(HvAdecHandle* handle);
int HvAdec_SetSecurityMode(int mode);
int HvAdecSetDolbyDownmixMode(HvAdecHandle* handle, int mode);
int HvAdecGetTrueHD(HvAdecHandle* handle, uint32_t* enabled);
int HvAdecCheckR2Decode(HvAdecHandle* handle, uint32_t* state);

// OS abstraction.
void* _HV_OSAL_Malloc(size_t size);
void* _HV_OSAL_Calloc(size_t size);
void* _HV_OSAL_Realloc(void* p, size_t size);
void _HV_OSAL_Free(void* p);
void _HV_OSAL_Log(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void* HV_OSAL_Memset(void* p, int c, size_t n);
void* HV_OSAL_Memcpy(void* dst, const void* src, size_t n);
void* HV_OSAL_Memmove(void* dst, const void* src, size_t n);
uint64_t HV_OSAL_GetPhyAddrFromMemory(const uint8_t* bytes);

#ifdef __cplusplus
}
#endif

#endif
