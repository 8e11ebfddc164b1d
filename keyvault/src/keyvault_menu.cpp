// Runs the secure store's test menu (choices read from stdin) or the crypto self-test.
//   keyvault-menu [-v]            the menu
//   keyvault-menu [-v] selftest   the AES known-answer self-test
//   keyvault-menu --help          the usage
// -v switches on the library's trace lines.
#include <cstdio>
#include <cstring>

#include "CryptoApi.h"
#include "SecureStore.h"

int main(int argc, char** argv) {
    bool selfTest = false;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0) {
            printf("usage: %s [-v] [selftest]\n"
                   "  the secure store's test menu (choices read from standard input), or with\n"
                   "  selftest the AES known-answer self-test; -v prints the library's trace lines\n",
                   argv[0]);
            return 0;
        }
        if (strcmp(argv[i], "-v") == 0) {
            gDbgLevel = 1;
        } else if (strcmp(argv[i], "selftest") == 0) {
            selfTest = true;
        } else {
            fprintf(stderr, "usage: %s [-v] [selftest]\n", argv[0]);
            return 2;
        }
    }
    if (selfTest) {
        CryptoApi* crypto = CryptoApi::GetInstance();
        if (crypto == nullptr) return 1;
        crypto->TvProbe();
    } else {
        SecureStore store;
        store.DebugMenu();
    }
    fflush(stdout);
    return 0;
}
