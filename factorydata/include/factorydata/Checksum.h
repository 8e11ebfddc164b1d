// The two sums of the factory data: the byte sum stored beside each key and the CRC that
// guards uploads. Pure functions; callers log as they need.
#pragma once

#include <cstdint>

namespace factorydata {

// Two's complement of the 16-bit sum of the first `len` bytes: stored value + byte sum == 0 mod 2^16.
uint16_t ZELK_AT_CheckSum(const unsigned char* buf, unsigned int len);

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR); 0 for len <= 0.
uint16_t ZELK_AT_CalCRC(const unsigned char* buf, int len);

// How many of the first `len` bytes equal `value` before another byte comes: a slot is blank
// (erased or never written) when the run of 0x00 or of 0xFF covers it whole.
inline int leadingRun(const unsigned char* buf, int len, unsigned char value) {
    int n = 0;
    while (n < len && buf[n] == value) ++n;
    return n;
}

}  // namespace factorydata
