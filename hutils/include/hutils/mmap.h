// The memory-map table, read from C preprocessor definitions.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MMAP_NAME_SIZE 64
#define MMAP_MAX_ENTRIES 128

typedef struct {
    char name[MMAP_NAME_SIZE];
    uint32_t addr;
    uint32_t size;
    uint8_t miuno;
    uint8_t cmahid;
    uint32_t memorytype;
} mmap_info_t;

// 0 when the table is (or already was) loaded, -1 when the file cannot be opened.
int mmap_init(void);
// The entry named blkname, null when missing or not loaded. Valid for the process' life.
mmap_info_t* mmap_get_info(const char* blkname);
unsigned int mmap_get_miu0_offset(void);
unsigned int mmap_get_miu1_offset(void);
unsigned int mmap_get_miu0_length(void);
unsigned int mmap_get_miu1_length(void);
unsigned int mmap_get_miu2_length(void);

#ifdef __cplusplus
}
#endif
