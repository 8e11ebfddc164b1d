// Rules that linewarden and libprovstore apply alike to the factory data, kept once so that the
// two never drift apart.
#pragma once

#include <cstring>

#include "factorydata/Layout.h"

namespace factorydata {

// A raw common-data access lies wholly inside the 512-byte area (no int overflow on the way).
inline bool inCommonArea(int offset, int len) {
    return offset >= 0 && len >= 0 && offset <= static_cast<int>(kCommonDataLen) &&
           len <= static_cast<int>(kCommonDataLen) - offset;
}

// Bytes of a record as one write at its lenOffset: the length byte, then min(len, maxLen) bytes.
// The two lie side by side, so one access stores both and a failure never leaves a new length
// over old data. `out` holds kKazRecordImageMax bytes; returns how many to write.
inline constexpr unsigned kKazRecordImageMax = 64;
inline unsigned kazRecordImage(const KazRecordLayout& rec, const unsigned char* data, unsigned len,
                               unsigned char* out) {
    unsigned n = len < rec.maxLen ? len : rec.maxLen;
    out[0] = static_cast<unsigned char>(n);
    if (n > 0) memcpy(out + 1, data, n);
    return n + 1;
}

}  // namespace factorydata
