// Audio calls of the SoC driver library: the decoder DSP (3 slots) and the sound settings.
// Parameter and information codes are the callers'; values that carry an address are pointer-wide.
#ifndef CHIPDRV_HAPIAUDIO_H
#define CHIPDRV_HAPIAUDIO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// PCM information (info 20): frame counter, physical address and byte length of the ready block.
typedef struct {
    uint32_t u32Counter;
    uint32_t u32Address;
    uint32_t u32Length;
} HApi_AUDIO_PcmInfo;

// Sets parameter `code` of DSP slot `id`; 1 on success, 0 on failure.
int HApi_AUDIO_SetAudioParam2(uint8_t id, uint32_t code, uintptr_t value);
// Reads information `code` of DSP slot `id` into `out` (a uint32_t, or the record the code names);
// 1 on success, 0 on failure.
int HApi_AUDIO_GetAudioInfo2(uint8_t id, uint32_t code, void* out);
// Settings shared by all slots; 1 on success.
int HApi_AUDIO_SetCommAudioInfo(uint32_t code, uintptr_t value1, uintptr_t value2);
uintptr_t HApi_AUDIO_GetCommAudioInfo(uint32_t code);
int HApi_AUDIO_SetAC3Info(uint32_t code, uint32_t value1, uint32_t value2);
// Sound-path settings (15 sets, 14 reads the audio delay in milliseconds).
int HApi_SND_SetParam1(uint32_t code, uint32_t value);
uint32_t HApi_SND_GetParam1(uint32_t code);

#ifdef __cplusplus
}
#endif

#endif
