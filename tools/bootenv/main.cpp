// bootenv NAME: prints the boot environment's value of NAME; exit 1 when it has none.
#include <stdio.h>
#include <string.h>

#include "hutils/hbootenv.h"

static int usage(FILE* to, int status) {
    fprintf(to, "usage: bootenv NAME\n"
                "  prints the boot environment's value of NAME (exit 1 when it has none)\n");
    return status;
}

int main(int argc, char** argv) {
    // "--" lets a name that starts with '-' through; any other option is a mistake.
    int arg = 1;
    if (argc == 2 && strcmp(argv[1], "--help") == 0) return usage(stdout, 0);
    if (argc == 3 && strcmp(argv[1], "--") == 0) arg = 2;
    else if (argc != 2 || argv[1][0] == '-') return usage(stderr, 2);
    hbootenv_init();
    const char* value = hbootenv_get(argv[arg]);
    if (!value) return 1;
    printf("%s\n", value);
    return 0;
}
