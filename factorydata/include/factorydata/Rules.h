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

// Value of one hexadecimal digit of a MAC text; 0 for any other character.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The sum an HDCP 1.x key carries in itself, over its first `n` bytes:
// (0x10000 - (s mod 65535)) mod 65535, s being the plain byte sum.
inline unsigned hdcp1xEmbeddedSum(const unsigned char* key, unsigned n) {
    unsigned s = 0;
    for (unsigned i = 0; i < n; ++i) s += key[i];
    return (0x10000u - (s % 65535u)) % 65535u;
}

}  // namespace factorydata
