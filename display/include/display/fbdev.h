// The framebuffer emulated inside the process over the SoC's graphics plane.
#pragma once

#include <iniparser/iniparser.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

int fbdev_open(const char* pathname, int flags);
int fbdev_close(int fd);
void* fbdev_mmap(void* start, size_t length, int prot, int flags, int fd, off_t offset);
// 0x4600 get variable info, 0x4601 pan (page flip), 0x4602 get fixed info; else -1/EINVAL.
int fbdev_ioctl(int fd, unsigned long request, void* data);
// Memory map, driver library, ini chain and plane set-up: 0 or -1.
int fbdev_init(void);
// Disables the first window of plane `index`.
void closeGOPIndex(int index);
int gfx_GOPStretch(uint8_t gop, uint16_t srcWidth, uint16_t srcHeight, uint16_t dstWidth, uint16_t dstHeight);
bool getCurOPTiming(int* ret_width, int* ret_height);
bool getCurOCTiming(int* ret_width, int* ret_height);
unsigned int fbdev_getMIU1Offset(void);

// Plane set-up from the panel ini; always 0.
int gfx_Init(dictionary* panelINI);
unsigned int fbdev_getMaskPhyAdr(uint8_t u8MiuSel);
int gfx_4k2kphoto_mem_init(void);

#ifdef __cplusplus
}
#endif
