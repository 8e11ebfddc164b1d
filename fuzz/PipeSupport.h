// Shared by the pipe harnesses: an input as reads of tvprobe's pipe (a byte n, then n % 128 + 1
// bytes), each handed to the command manager as the pipe loop would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "probelink/AT_CmdManager.h"

namespace fuzz {

inline void pipeReads(const uint8_t* data, size_t size) {
    unsigned char line[1024] = {};
    size_t at = 0;
    while (at + 1 < size) {
        const size_t n = std::min<size_t>(data[at] % 128 + 1, size - at - 1);
        std::memcpy(line, data + at + 1, n);
        AT_CmdManager::GetInstance()->MainCmdHandler(line, static_cast<unsigned int>(n));
        std::memset(line, 0, sizeof line);
        at += 1 + n;
    }
}

}  // namespace fuzz
