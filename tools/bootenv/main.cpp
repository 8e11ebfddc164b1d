// bootenv NAME: prints the boot environment's value of NAME; exit 1 when it has none.
#include <stdio.h>

#include "hutils/hbootenv.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s NAME\n", argv[0]);
        return 2;
    }
    hbootenv_init();
    const char* value = hbootenv_get(argv[1]);
    if (!value) return 1;
    printf("%s\n", value);
    return 0;
}
