// Reading the host's media files into the units the board's components would deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mediafeed {

typedef std::vector<uint8_t> Bytes;

// The ADTS frames of an AAC file, each with its own header; empty when unreadable.
std::vector<Bytes> read_adts_frames(const std::string& path, int* sample_rate = nullptr);
// Sampling rate of an ADTS header (0 when the index is reserved).
int adts_sample_rate(const uint8_t* header);

// NAL units of an Annex-B stream (3- or 4-byte start codes), without their start codes.
std::vector<Bytes> split_annexb(const Bytes& stream);
// Access units, each NAL behind a 4-byte start code, as an encoder's output would come.
std::vector<Bytes> annexb_access_units(const Bytes& stream);

// The same access units one at a time, for a feeder that parses as it plays.
class AccessUnitReader {
public:
    // The stream must outlive the reader.
    explicit AccessUnitReader(const Bytes& stream) : mStream(stream) {}
    // The next unit into *unit; false once the stream is used up.
    bool next(Bytes* unit);

private:
    friend std::vector<Bytes> split_annexb(const Bytes& stream);
    bool next_nal(size_t* begin, size_t* end);

    const Bytes& mStream;
    size_t mScan = 0;          // the first place a start code may begin
    size_t mStart = SIZE_MAX;  // where the NAL being scanned begins (none before the first code)
    bool mPending = false;     // a NAL already read that begins the next unit
    size_t mPendingBegin = 0;
    size_t mPendingEnd = 0;
};
bool read_file(const std::string& path, Bytes* out);

}  // namespace mediafeed
