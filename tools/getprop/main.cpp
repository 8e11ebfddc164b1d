// getprop [NAME [DEFAULT]]: one value, or every property as "[name]: [value]".
#include <cstdio>

#include <cutils/properties.h>

#include "host/PropertyStore.h"

int main(int argc, char** argv) {
    if (argc == 1) {
        for (const auto& p : hostprops::list()) printf("[%s]: [%s]\n", p.first.c_str(), p.second.c_str());
        return 0;
    }
    char value[PROPERTY_VALUE_MAX];
    property_get(argv[1], value, argc > 2 ? argv[2] : "");
    printf("%s\n", value);
    return 0;
}
