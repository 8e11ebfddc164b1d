#include "mediafeed/MediaFiles.h"

#include <fstream>
#include <iterator>

namespace mediafeed {

bool read_file(const std::string& path, Bytes* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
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
    size_t n = s.size();
    size_t i = 0;
    size_t start = SIZE_MAX;
    while (i + 3 <= n) {
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            if (start != SIZE_MAX) {
                size_t end = i;
                while (end > start && s[end - 1] == 0) --end;  // trailing zeros belong to the next code
                nals.emplace_back(s.begin() + start, s.begin() + end);
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start != SIZE_MAX && start < n) nals.emplace_back(s.begin() + start, s.end());
    return nals;
}

std::vector<Bytes> annexb_access_units(const Bytes& stream) {
    std::vector<Bytes> units;
    Bytes current;
    bool has_vcl = false;
    for (const Bytes& nal : split_annexb(stream)) {
        if (nal.empty()) continue;
        int type = nal[0] & 0x1F;
        bool vcl = type >= 1 && type <= 5;
        // A new unit starts at a non-VCL NAL after a picture, or at a first slice (first_mb 0).
        bool first_slice = vcl && nal.size() > 1 && (nal[1] & 0x80) != 0;
        bool starts = has_vcl && (!vcl || first_slice);
        if (starts) {
            units.push_back(std::move(current));
            current.clear();
            has_vcl = false;
        }
        static const uint8_t kStart[4] = {0, 0, 0, 1};
        current.insert(current.end(), kStart, kStart + 4);
        current.insert(current.end(), nal.begin(), nal.end());
        has_vcl = has_vcl || vcl;
    }
    if (!current.empty()) units.push_back(std::move(current));
    return units;
}

}  // namespace mediafeed
