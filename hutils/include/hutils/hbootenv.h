// Read-only access to the boot loader's environment (name=value strings).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ENV_IMAGE_SIZE 65536
#define ENV_DATA_SIZE (ENV_IMAGE_SIZE - 4)

typedef struct {
    uint32_t crc;  // little-endian
    char data[ENV_DATA_SIZE];
} env_info;

// Initialises the reader named by "halvo.envtype": 0 or -1.
int hbootenv_init(void);
// The value text inside the image, null when missing or not initialised.
char* hbootenv_get(const char* name);
// Lookup in one image's 65532 data bytes.
char* hbootenv_util_get(const char* name, env_info* info);
// CRC-32 (zlib) continuing from crc (0 to start).
uint32_t hbootenv_util_check_crc(uint32_t crc, const void* data, uint32_t len);

#ifdef __cplusplus
}
#endif
