// Outside commands and system properties.
#pragma once

#include <string>

// Runs "sys_control <sub>" through the shell and waits: 0 when it exited 0, else 1.
int SystemCmd(const char* sub);
// The property's value, or `def` when it is empty or missing (empty for a null `def`).
std::string SystemPropertyGet(const char* key, const char* def);
// 1 when set, 0 when refused.
int SystemPropertySet(const char* key, const char* value);
