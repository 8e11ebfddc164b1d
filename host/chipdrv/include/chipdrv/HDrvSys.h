// System start-up and flash calls of the SoC driver library.
#ifndef CHIPDRV_HDRVSYS_H
#define CHIPDRV_HDRVSYS_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

bool HDrv_SYS_GlobalInit(void);
bool hdrv_gpio_init(void);
bool HApi_PNL_IOMapBaseInit(void);

// Reads `length` bytes at `address` of the board flash; nonzero on success.
uint8_t HDrv_FLASH_Read(uint32_t address, uint32_t length, uint8_t* buffer);

typedef struct {
    uint32_t u32AccessWidth;
    uint32_t u32TotalSize;  // bytes
    uint32_t u32SecNum;
    uint32_t u32SecSize;
} HDrv_SERFLASH_Info;

bool HDrv_SERFLASH_Init(void);
// The flash's geometry; null when there is no flash.
const HDrv_SERFLASH_Info* HDrv_SERFLASH_GetInfo(void);
bool HDrv_SERFLASH_Read(uint32_t address, uint32_t length, uint8_t* buffer);

#ifdef __cplusplus
}
#endif

#endif
