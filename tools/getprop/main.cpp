// getprop [NAME [DEFAULT]]: one value, or every property as "[name]: [value]".
#include <cstdio>
#include <cstring>

#include <cutils/properties.h>

#include "host/PropertyStore.h"

int main(int argc, char** argv) {
    const char* usage = "usage: getprop [NAME [DEFAULT]]\n";
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(usage, stdout);
        return 0;
    }
    // No property name begins with '-': such a word is an option this tool does not have.
    if (argc > 3 || (argc > 1 && argv[1][0] == '-')) {
        fputs(usage, stderr);
        return 2;
    }
    if (argc == 1) {
        for (const auto& p : hostprops::list()) printf("[%s]: [%s]\n", p.first.c_str(), p.second.c_str());
        return 0;
    }
    char value[PROPERTY_VALUE_MAX];
    property_get(argv[1], value, argc > 2 ? argv[2] : "");
    printf("%s\n", value);
    return 0;
}
