// Outside commands and system properties.
#include "linewarden/facapi_common.h"

#include <cutils/properties.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linewarden/FacLog.h"

namespace {
constexpr size_t kCmdLineMax = 49;
}

int SystemCmd(const char* sub) {
    char cmd[kCmdLineMax + 2];
    int n = snprintf(cmd, sizeof(cmd), "sys_control %s", sub);
    if (n < 0 || static_cast<size_t>(n) > kCmdLineMax) {
        // A cut command line would run another command than the one asked for.
        ZLOGE("<Kernel-AT> SystemCmd too long: sys_control %s\n", sub);
        return 1;
    }
    ZLOGE("<Kernel-AT> SystemCmd=%s\n", cmd);
    int status = system(cmd);
    int rel = (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) ? 0 : 1;
    ZLOGE("rel=%d\n", rel);
    return rel;
}

std::string SystemPropertyGet(const char* key, const char* def) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(key, value, "") > 0) return value;
    return def != nullptr ? def : "";
}

int SystemPropertySet(const char* key, const char* value) { return property_set(key, value) == 0 ? 1 : 0; }
