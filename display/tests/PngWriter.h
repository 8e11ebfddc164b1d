// Writes small PNG files for the tests, with zlib alone.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace display_test {

struct PngSpec {
    uint32_t width = 2, height = 2;
    int depth = 8;
    int colorType = 2;  // 0 gray, 2 RGB, 3 palette, 4 gray+alpha, 6 RGBA
    bool interlaced = false;
    std::string palette;  // PLTE bytes
    std::string trns;     // tRNS bytes
    std::vector<uint8_t> samples;  // packed rows without filter bytes (width * channels * depth / 8 each)
};

inline void put32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
}

inline void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

inline int channelsOf(int colorType) {
    switch (colorType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
    }
}

// Rows of the image (or of each Adam7 pass), each with filter byte 0. Only whole-byte pixels
// for interlacing.
inline std::string rawRows(const PngSpec& p) {
    size_t bpp = static_cast<size_t>(channelsOf(p.colorType)) * p.depth;  // bits
    size_t rowBytes = (p.width * bpp + 7) / 8;
    std::string raw;
    if (!p.interlaced) {
        for (uint32_t y = 0; y < p.height; ++y) {
            raw += '\0';
            raw.append(reinterpret_cast<const char*>(p.samples.data()) + y * rowBytes, rowBytes);
        }
        return raw;
    }
    static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    size_t px = bpp / 8;
    for (const auto& ps : pass) {
        for (uint32_t y = ps[1]; y < p.height; y += ps[3]) {
            std::string row;
            for (uint32_t x = ps[0]; x < p.width; x += ps[2])
                row.append(reinterpret_cast<const char*>(p.samples.data()) + y * rowBytes + x * px, px);
            if (!row.empty()) raw += '\0' + row;
        }
    }
    return raw;
}

inline std::string makePng(const PngSpec& p) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, p.width);
    put32(ihdr, p.height);
    ihdr += static_cast<char>(p.depth);
    ihdr += static_cast<char>(p.colorType);
    ihdr += std::string(2, '\0');
    ihdr += static_cast<char>(p.interlaced ? 1 : 0);
    chunk(out, "IHDR", ihdr);
    if (!p.palette.empty()) chunk(out, "PLTE", p.palette);
    if (!p.trns.empty()) chunk(out, "tRNS", p.trns);
    {
        // Without samples: a short stream, enough for the header to be read.
        std::string raw = p.samples.empty() ? std::string(16, '\0') : rawRows(p);
        uLongf len = compressBound(static_cast<uLong>(raw.size()));
        std::string z(len, '\0');
        compress(reinterpret_cast<Bytef*>(&z[0]), &len, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size()));
        z.resize(len);
        chunk(out, "IDAT", z);
    }
    chunk(out, "IEND", "");
    return out;
}

}  // namespace display_test
