// Calls one TvManager operation from the command line and prints what comes back, for people
// trying the simulated board:  tvmanager-call setInputSource 28;  tvmanager-call getTvInfo
// Arguments: numbers, true/false, strings as they are, byte buffers as hex ("0a0b0c").
#include <tvmanager/TvManager.h>

#include "CallArgs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace android;
using namespace callargs;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tvmanager-call OPERATION [ARGUMENTS...]\n");
        return 2;
    }
    const std::string name = argv[1];
    int tried = 0;
#define CALL_FORWARD(code, fn)                                                                \
    if (name == #fn) {                                                                        \
        ++tried;                                                                              \
        const int rc = run<TVMANAGER_SHAPE(code)>(argc - 2, argv + 2, [](auto&&... a) {      \
            return TvManager::fn(a...);                                                       \
        });                                                                                   \
        if (rc != 2) return rc;                                                               \
    }
#define CALL_SOURCE(code, fn) CALL_FORWARD(code, fn)
#define CALL_OWN(code, fn)                 \
    if (name == #fn) {                     \
        TvManager::fn();                   \
        std::printf("done\n");             \
        return 0;                          \
    }
#define CALL_ROW(code, constant, fn, shape, params, args, none, flags, facade) CALL_##facade(code, fn)
    TVMANAGER_METHODS(CALL_ROW)
    std::fprintf(stderr, tried > 0 ? "tvmanager-call: wrong arguments for %s\n" : "tvmanager-call: no operation %s\n",
                 name.c_str());
    return 2;
}
