// Reading the host's media files into the units the board's components would deliver.
#pragma once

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
bool read_file(const std::string& path, Bytes* out);

}  // namespace mediafeed
