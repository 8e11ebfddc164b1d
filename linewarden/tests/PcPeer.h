// The production-line PC's side of the factory UART, written from the frame description alone:
// FF 33 L P C data K, where K makes bytes 2 .. L-1 sum to 0 mod 256.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

using Bytes = std::vector<uint8_t>;

inline uint8_t checkByte(const Bytes& f) {
    unsigned sum = 0;
    for (size_t i = 2; i + 1 < f.size(); ++i) sum += f[i];
    return static_cast<uint8_t>((256 - (sum % 256)) % 256);
}

inline Bytes frame(uint8_t cmd, const Bytes& data = {}, uint8_t protocol = 3) {
    Bytes f = {0xFF, 0x33, static_cast<uint8_t>(6 + data.size()), protocol, cmd};
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(0);
    f.back() = checkByte(f);
    return f;
}

inline Bytes be32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

inline Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes ack(uint8_t error, uint8_t cmd, uint32_t param = 0) {
    return frame(0x01, cat({error, cmd}, be32(param)));
}

inline Bytes heartbeat(uint8_t cmd) { return ack(0, cmd, 0xBBBBBBBB); }

inline bool isHeartbeat(const Bytes& f) {
    return f.size() == 12 && f[4] == 0x01 && f[5] == 0 && f[7] == 0xBB && f[8] == 0xBB && f[9] == 0xBB &&
           f[10] == 0xBB;
}

// Upload frames: a file start (id, announced size, file type), a chunk (index and count from 1) and the end frame carrying the data's CRC.
inline Bytes fileStart(uint32_t id, uint32_t size, uint8_t type) {
    return frame(0x40, cat(cat(be32(id), be32(size)), {type}));
}

inline Bytes chunk(uint8_t cmd, uint32_t index, uint32_t count, const Bytes& data) {
    return frame(cmd, cat(cat(be32(index), be32(count)), data));
}

inline Bytes endFrame(uint8_t cmd, uint16_t crc) {
    return frame(cmd, {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)});
}

// The chunk frames that carry `data` in pieces of `size` bytes.
inline std::vector<Bytes> chunks(uint8_t cmd, const Bytes& data, size_t size = 241) {
    uint32_t count = static_cast<uint32_t>((data.size() + size - 1) / size);
    std::vector<Bytes> out;
    for (uint32_t i = 0; i < count; ++i) {
        Bytes part(data.begin() + static_cast<long>(i * size),
                   data.begin() + static_cast<long>(std::min(data.size(), (i + 1) * size)));
        out.push_back(chunk(cmd, i + 1, count, part));
    }
    return out;
}

// CRC-16/XMODEM, bit at a time.
inline uint16_t crc16(const Bytes& data) {
    uint16_t crc = 0;
    for (uint8_t b : data) {
        crc ^= static_cast<uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// Splits a byte stream into frames; stops at the first thing that is not a valid frame and
// reports it through `rest`.
inline std::vector<Bytes> split(const Bytes& stream, Bytes* rest = nullptr) {
    std::vector<Bytes> out;
    size_t i = 0;
    while (i + 6 <= stream.size() && stream[i] == 0xFF && stream[i + 1] == 0x33 && stream[i + 2] >= 6 &&
           i + stream[i + 2] <= stream.size()) {
        Bytes f(stream.begin() + static_cast<long>(i), stream.begin() + static_cast<long>(i + stream[i + 2]));
        if (checkByte(f) != f.back()) break;
        out.push_back(f);
        i += f.size();
    }
    if (rest != nullptr) rest->assign(stream.begin() + static_cast<long>(i), stream.end());
    return out;
}

// Reads what arrives on `fd` until `quietMs` pass without a byte (or `maxMs` in all).
inline Bytes drain(int fd, int quietMs, int maxMs = 20000) {
    Bytes got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < end) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, quietMs) <= 0) break;
        uint8_t buf[512];
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n <= 0) break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

// Reads frames until one that is not a heartbeat arrives (or `maxMs` pass); heartbeats are
// counted into *beats.
inline Bytes awaitAnswer(int fd, int maxMs, int* beats = nullptr, Bytes* pending = nullptr) {
    Bytes local;
    Bytes& buf = pending != nullptr ? *pending : local;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    for (;;) {
        Bytes rest;
        std::vector<Bytes> frames = split(buf, &rest);
        size_t used = 0;
        for (const Bytes& f : frames) {
            used += f.size();
            if (isHeartbeat(f)) {
                if (beats != nullptr) ++*beats;
                continue;
            }
            buf.erase(buf.begin(), buf.begin() + static_cast<long>(used));
            return f;
        }
        buf.erase(buf.begin(), buf.begin() + static_cast<long>(used));
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return {};
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) return {};
        uint8_t tmp[512];
        ssize_t n = read(fd, tmp, sizeof(tmp));
        if (n <= 0) return {};
        buf.insert(buf.end(), tmp, tmp + n);
    }
}

inline std::string hex(const Bytes& b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (uint8_t x : b) {
        if (!s.empty()) s += ' ';
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

}  // namespace pc
