// Encoding and decoding of the partition's small records: the MAC record, key ids, 16-bit slots.
#pragma once

#include <cstdint>

#include "factorydata/Layout.h"

namespace factorydata {

// Reported in place of a stored address that cannot be used.
inline constexpr uint8_t kMacErrorEmpty[kMacLen] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0};    // nothing stored
inline constexpr uint8_t kMacErrorCheck[kMacLen] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1};    // check byte wrong
inline constexpr uint8_t kMacErrorUnknown[kMacLen] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF3};  // A0 B0 C0 marker

enum class MacState { Valid, Unknown, Empty, BadCheck };

// Negated 8-bit sum of the address: address bytes + check byte == 0 mod 256.
uint8_t macCheckByte(const uint8_t mac[kMacLen]);

// The 14-byte record: address, check byte, address, check byte.
void encodeMacRecord(const uint8_t mac[kMacLen], uint8_t record[kMacRecordLen]);

// Judges the first kMacReadLen bytes of a record; `out` receives the address when Valid and the
// matching error address otherwise.
MacState decodeMacRecord(const uint8_t record[kMacReadLen], uint8_t out[kMacLen]);

// Key id text: "%010d". False (and `out` untouched) for ids whose text does not fit 10
// characters, i.e. below -999999999.
bool encodeId(int32_t id, char out[kIdLen]);

// The decimal number at the head of the 10 characters (optional sign, then digits); 0 when the
// slot does not start with one.
int64_t decodeId(const char in[kIdLen]);

inline void putLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint16_t getLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace factorydata
