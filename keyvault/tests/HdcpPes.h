// HDCP 2.x protected PES headers, for the tests and the benchmark.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace kvtest {

constexpr size_t kPrivateDataLen = 16;

// PES private data: the stream and input counters split into 15-bit pieces, each closed by a
// marker bit.
inline void writePrivateData(uint8_t* p, uint32_t s, uint64_t i) {
    memset(p, 0, kPrivateDataLen);
    p[1] = static_cast<uint8_t>(((s >> 30) & 0x03) << 1 | 1);
    p[2] = static_cast<uint8_t>(s >> 22);
    p[3] = static_cast<uint8_t>(((s >> 15) & 0x7F) << 1 | 1);
    p[4] = static_cast<uint8_t>(s >> 7);
    p[5] = static_cast<uint8_t>((s & 0x7F) << 1 | 1);
    p[7] = static_cast<uint8_t>(((i >> 60) & 0x0F) << 1 | 1);
    p[8] = static_cast<uint8_t>(i >> 52);
    p[9] = static_cast<uint8_t>(((i >> 45) & 0x7F) << 1 | 1);
    p[10] = static_cast<uint8_t>(i >> 37);
    p[11] = static_cast<uint8_t>(((i >> 30) & 0x7F) << 1 | 1);
    p[12] = static_cast<uint8_t>(i >> 22);
    p[13] = static_cast<uint8_t>(((i >> 15) & 0x7F) << 1 | 1);
    p[14] = static_cast<uint8_t>(i >> 7);
    p[15] = static_cast<uint8_t>((i & 0x7F) << 1 | 1);
}

// A video PES header with a PTS and, with `counters`, the private data; `stuffing` extra 0xFF
// bytes at its end.
inline std::vector<uint8_t> pesHeader(uint32_t streamCtr, uint64_t inputCtr, bool counters = true,
                                      uint8_t stuffing = 0) {
    std::vector<uint8_t> h = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80};
    const uint8_t pts[] = {0x21, 0x00, 0x01, 0x00, 0x01};
    if (counters) {
        h.push_back(0x81);  // PTS, PES extension
        h.push_back(static_cast<uint8_t>(sizeof(pts) + 1 + kPrivateDataLen + stuffing));
        h.insert(h.end(), pts, pts + sizeof(pts));
        h.push_back(0x8E);  // PES_private_data_flag
        h.resize(h.size() + kPrivateDataLen);
        writePrivateData(h.data() + h.size() - kPrivateDataLen, streamCtr, inputCtr);
    } else {
        h.push_back(0x80);  // PTS only
        h.push_back(static_cast<uint8_t>(sizeof(pts) + stuffing));
        h.insert(h.end(), pts, pts + sizeof(pts));
    }
    h.insert(h.end(), stuffing, 0xFF);
    return h;
}

}  // namespace kvtest
