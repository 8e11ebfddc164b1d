// Shared set-up of the harnesses: a board root folder of their own for the whole run.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace fuzz {

// Made once (BOARD_ROOT set to it); left behind on purpose: libFuzzer exits without unwinding.
inline const std::string& boardRoot() {
    static const std::string root = [] {
        char tmpl[] = "/tmp/fuzzboard.XXXXXX";
        const char* dir = mkdtemp(tmpl);
        std::string path = dir != nullptr ? dir : "/tmp";
        setenv("BOARD_ROOT", path.c_str(), 1);
        return path;
    }();
    return root;
}

}  // namespace fuzz
