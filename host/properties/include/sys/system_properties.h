// System properties of the host build: one file per property under $BOARD_ROOT/dev/__properties__/.
#ifndef HOST_SYS_SYSTEM_PROPERTIES_H
#define HOST_SYS_SYSTEM_PROPERTIES_H

#define PROP_NAME_MAX 32
#define PROP_VALUE_MAX 92

#ifdef __cplusplus
extern "C" {
#endif

// Copies the value (at most PROP_VALUE_MAX bytes with the NUL) and returns its length; "" and 0
// when the property is not set.
int __system_property_get(const char* name, char* value);

// 0 on success, -1 when refused (bad or too long name, too long value, ro.* already set).
int __system_property_set(const char* name, const char* value);

#ifdef __cplusplus
}
#endif

#endif
