/*
 * Cuts AAC and H.264 files into the pieces a decoder takes. AAC files are loaded whole and walked
 * from header to header by the length each one carries. For H.264, one scanner finds the NAL units
 * between start codes; split_annexb lists them as they come, while the access unit reader gathers
 * them into pictures. The reader keeps its place between calls and refers to the caller's bytes
 * without copying them.
 */
#include "mediafeed/MediaFiles.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace mediafeed {

bool read_file(const std::string& path, Bytes* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // In blocks: a byte at a time costs more than the rest of a clip's preparation.
    out->clear();
    in.seekg(0, std::ios::end);
    // Only a hint for the reservation: a file that cannot seek gives -1 here, and the loop below
    // finds the real length. The clear() calls matter, as a failed seek would make every later
    // read fail.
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

// The index is bits 2 to 5 of the third byte: 0x4C gives 3, so 48000.
int adts_sample_rate(const uint8_t* h) {
    static const int kRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                   16000, 12000, 11025, 8000,  7350,  0,     0,     0};
    return kRates[(h[2] >> 2) & 0x0F];
}

// Stops at the first bad or cut-off frame and returns those before it; *sample_rate comes from the
// first frame and stays untouched if there is none.
std::vector<Bytes> read_adts_frames(const std::string& path, int* sample_rate) {
    std::vector<Bytes> frames;
    Bytes data;
    if (!read_file(path, &data)) return frames;
    size_t i = 0;
    while (i + 7 <= data.size()) {
        const uint8_t* h = &data[i];
        if (h[0] != 0xFF || (h[1] & 0xF0) != 0xF0) break;  // lost sync: the rest is not ADTS
        size_t len = (static_cast<size_t>(h[3] & 0x03) << 11) | (static_cast<size_t>(h[4]) << 3) | (h[5] >> 5);
        // A length below the header's own 7 bytes is refused; 0 would keep the loop on the same
        // spot for ever.
        if (len < 7 || i + len > data.size()) break;
        if (sample_rate && frames.empty()) *sample_rate = adts_sample_rate(h);
        frames.emplace_back(data.begin() + i, data.begin() + i + len);
        i += len;
    }
    return frames;
}

// Each NAL follows a 3-byte start code; the zeros before a code belong to the code.
bool AccessUnitReader::next_nal(size_t* begin, size_t* end) {
    const uint8_t* d = mStream.data();
    const size_t n = mStream.size();
    while (mScan + 3 <= n) {
        const void* one = memchr(d + mScan + 2, 1, n - mScan - 2);
        if (one == nullptr) break;
        const size_t j = static_cast<size_t>(static_cast<const uint8_t*>(one) - d);
        // A 1 without two zeros before it is payload. Continuing from j - 1 makes the next search
        // begin at j + 1.
        if (d[j - 1] != 0 || d[j - 2] != 0) {
            mScan = j - 1;
            continue;
        }
        // A NAL ends where the next code begins, so the first code only marks a start. In 00 00 01
        // 65 AA 00 00 00 01 the second code's 1 is at 8; the end moves back from 6 to 5, leaving
        // 65 AA.
        const size_t start = mStart;
        mScan = j + 1;
        mStart = mScan;
        if (start != SIZE_MAX) {
            size_t e = j - 2;
            while (e > start && d[e - 1] == 0) --e;
            *begin = start;
            *end = e;
            return true;
        }
    }
    // No further code: the last NAL runs to the end of the stream, and clearing mStart makes the
    // next call return false.
    mScan = n;
    if (mStart == SIZE_MAX || mStart >= n) return false;
    *begin = mStart;
    *end = n;
    mStart = SIZE_MAX;
    return true;
}

bool AccessUnitReader::next(Bytes* unit) {
    static const uint8_t kStart[4] = {0, 0, 0, 1};
    unit->clear();
    bool has_vcl = false;
    for (;;) {
        size_t b = 0;
        size_t e = 0;
        if (mPending) {
            mPending = false;
            b = mPendingBegin;
            e = mPendingEnd;
        } else if (!next_nal(&b, &e)) {
            // The last unit has no successor to close it, so it is handed over here; the call
            // after that finds nothing and returns false.
            return !unit->empty();
        }
        // Two codes in a row give an empty NAL, which has no type byte to look at.
        if (b == e) continue;
        const uint8_t* nal = mStream.data() + b;
        int type = nal[0] & 0x1F;
        bool vcl = type >= 1 && type <= 5;
        // A new unit starts at a non-VCL NAL after a picture, or at a first slice (first_mb 0).
        bool first_slice = vcl && e - b > 1 && (nal[1] & 0x80) != 0;
        // The NAL that closes a unit belongs to the next one and is kept for the next call. Types
        // 7, 8, 5, 7 give a unit of the first three, and the last 7 opens another.
        if (has_vcl && (!vcl || first_slice)) {
            mPending = true;
            mPendingBegin = b;
            mPendingEnd = e;
            return true;
        }
        unit->insert(unit->end(), kStart, kStart + 4);
        unit->insert(unit->end(), nal, nal + (e - b));
        has_vcl = has_vcl || vcl;
    }
}

std::vector<Bytes> split_annexb(const Bytes& s) {
    std::vector<Bytes> nals;
    AccessUnitReader r(s);
    size_t b = 0;
    size_t e = 0;
    while (r.next_nal(&b, &e)) nals.emplace_back(s.begin() + b, s.begin() + e);
    return nals;
}

std::vector<Bytes> annexb_access_units(const Bytes& stream) {
    std::vector<Bytes> units;
    AccessUnitReader r(stream);
    Bytes unit;
    while (r.next(&unit)) units.push_back(unit);
    return units;
}

}  // namespace mediafeed
