// Shared set-up of the harnesses: a board root folder of their own for the whole run.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace fuzz {

// Made once below $TMPDIR (BOARD_ROOT set to it); left behind: libFuzzer exits without
// unwinding. fuzz/run.sh points TMPDIR into its work folder.
inline const std::string& boardRoot() {
    static const std::string root = [] {
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzzboard.XXXXXX";
        const char* dir = mkdtemp(&tmpl[0]);
        std::string path = dir != nullptr ? dir : "/tmp";
        setenv("BOARD_ROOT", path.c_str(), 1);
        return path;
    }();
    return root;
}

}  // namespace fuzz
