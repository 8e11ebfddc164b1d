// setprop NAME VALUE
#include <cstdio>
#include <cstring>

#include <cutils/properties.h>

// Stores one property, exiting with 0 on success, 1 when property_set fails and 2 on a wrong call.
int main(int argc, char** argv) {
    const char* usage = "usage: setprop NAME VALUE\n";
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(usage, stdout);
        return 0;
    }
    // Only the name is refused a leading '-'; a value may be -1.
    if (argc != 3 || argv[1][0] == '-') {
        fputs(usage, stderr);
        return 2;
    }
    if (property_set(argv[1], argv[2]) != 0) {
        fprintf(stderr, "setprop: failed to set property '%s' to '%s'\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
