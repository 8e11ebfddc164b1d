// The libcutils property calls, over the host property store.
#ifndef HOST_CUTILS_PROPERTIES_H
#define HOST_CUTILS_PROPERTIES_H

#include <stdbool.h>
#include <stdint.h>
#include <sys/system_properties.h>

#define PROPERTY_KEY_MAX PROP_NAME_MAX
#define PROPERTY_VALUE_MAX PROP_VALUE_MAX

#ifdef __cplusplus
extern "C" {
#endif

// Length of the value copied into `value` (PROPERTY_VALUE_MAX bytes); the default when unset.
int property_get(const char* key, char* value, const char* default_value);
// 0 on success, negative when refused.
int property_set(const char* key, const char* value);

// "1", "y", "yes", "on", "true" and "0", "n", "no", "off", "false"; anything else gives the default.
int8_t property_get_bool(const char* key, int8_t default_value);
// The value read with base-0 strtoll; the default when unset, not a number or out of range.
int64_t property_get_int64(const char* key, int64_t default_value);
int32_t property_get_int32(const char* key, int32_t default_value);

#ifdef __cplusplus
}
#endif

#endif
