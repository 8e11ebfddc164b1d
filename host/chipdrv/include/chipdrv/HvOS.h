// OS services of the SoC driver library: physical memory mapping and cache ordering.
#ifndef CHIPDRV_HVOS_H
#define CHIPDRV_HVOS_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Maps `length` bytes at `address` of memory unit `unit` (0 to 2) into the process; true on success.
bool HvOS_HPool_Mapping(uint8_t unit, uint64_t address, uint64_t length, bool nonCached);
// Uncached process address of a mapped physical address; null when it lies outside every mapping.
#ifdef __cplusplus
void* HvOS_PA2KSEG1(uint64_t physical, uint32_t flags = 0);
#else
void* HvOS_PA2KSEG1(uint64_t physical, uint32_t flags);
#endif
// Write back the CPU's writes before the hardware reads / see the hardware's writes after it wrote.
void HvOS_FlushMemory(void);
void HvOS_ReadMemory(void);

#ifdef __cplusplus
}
#endif

#endif
