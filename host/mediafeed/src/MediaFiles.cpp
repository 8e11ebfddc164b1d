#include "mediafeed/MediaFiles.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace mediafeed {

namespace {

// f(begin, end) for each NAL unit behind a 3-byte start code; the zeros before a code belong
// to the code.
template <typename F>
void for_each_nal(const Bytes& s, F f) {
    const uint8_t* d = s.data();
    const size_t n = s.size();
    size_t start = SIZE_MAX;
    size_t i = 0;  // the first place a code may begin
    while (i + 3 <= n) {
        const void* one = memchr(d + i + 2, 1, n - i - 2);
        if (one == nullptr) break;
        const size_t j = static_cast<size_t>(static_cast<const uint8_t*>(one) - d);
        if (d[j - 1] != 0 || d[j - 2] != 0) {
            i = j - 1;
            continue;
        }
        if (start != SIZE_MAX) {
            size_t end = j - 2;
            while (end > start && d[end - 1] == 0) --end;
            f(start, end);
        }
        i = j + 1;
        start = i;
    }
    if (start != SIZE_MAX && start < n) f(start, n);
}

}  // namespace

bool read_file(const std::string& path, Bytes* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // In blocks: a byte at a time costs more than the rest of a clip's preparation.
    out->clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size > 0) out->reserve(static_cast<size_t>(size));
    in.clear();
    in.seekg(0, std::ios::beg);
    in.clear();
    char block[1 << 16];
    for (;;) {
        in.read(block, sizeof block);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        out->insert(out->end(), block, block + got);
    }
    return !in.bad();
}

int adts_sample_rate(const uint8_t* h) {
    static const int kRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                   16000, 12000, 11025, 8000,  7350,  0,     0,     0};
    return kRates[(h[2] >> 2) & 0x0F];
}

std::vector<Bytes> read_adts_frames(const std::string& path, int* sample_rate) {
    std::vector<Bytes> frames;
    Bytes data;
    if (!read_file(path, &data)) return frames;
    size_t i = 0;
    while (i + 7 <= data.size()) {
        const uint8_t* h = &data[i];
        if (h[0] != 0xFF || (h[1] & 0xF0) != 0xF0) break;  // lost sync: the rest is not ADTS
        size_t len = (static_cast<size_t>(h[3] & 0x03) << 11) | (static_cast<size_t>(h[4]) << 3) | (h[5] >> 5);
        if (len < 7 || i + len > data.size()) break;
        if (sample_rate && frames.empty()) *sample_rate = adts_sample_rate(h);
        frames.emplace_back(data.begin() + i, data.begin() + i + len);
        i += len;
    }
    return frames;
}

std::vector<Bytes> split_annexb(const Bytes& s) {
    std::vector<Bytes> nals;
    for_each_nal(s, [&](size_t b, size_t e) { nals.emplace_back(s.begin() + b, s.begin() + e); });
    return nals;
}

std::vector<Bytes> annexb_access_units(const Bytes& stream) {
    std::vector<Bytes> units;
    Bytes current;
    bool has_vcl = false;
    for_each_nal(stream, [&](size_t b, size_t e) {
        if (b == e) return;
        const uint8_t* nal = stream.data() + b;
        int type = nal[0] & 0x1F;
        bool vcl = type >= 1 && type <= 5;
        // A new unit starts at a non-VCL NAL after a picture, or at a first slice (first_mb 0).
        bool first_slice = vcl && e - b > 1 && (nal[1] & 0x80) != 0;
        bool starts = has_vcl && (!vcl || first_slice);
        if (starts) {
            units.push_back(std::move(current));
            current.clear();
            has_vcl = false;
        }
        static const uint8_t kStart[4] = {0, 0, 0, 1};
        current.insert(current.end(), kStart, kStart + 4);
        current.insert(current.end(), nal, nal + (e - b));
        has_vcl = has_vcl || vcl;
    });
    if (!current.empty()) units.push_back(std::move(current));
    return units;
}

}  // namespace mediafeed
