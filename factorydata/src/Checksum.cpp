#include "factorydata/Checksum.h"

namespace factorydata {

uint16_t ZELK_AT_CheckSum(const unsigned char* buf, unsigned int len) {
    uint16_t sum = 0;
    for (unsigned int i = 0; i < len; ++i) sum = static_cast<uint16_t>(sum + buf[i]);
    return static_cast<uint16_t>(0x10000u - sum);
}

uint16_t ZELK_AT_CalCRC(const unsigned char* buf, int len) {
    // One entry per nibble of the polynomial 0x1021: the board's code works a nibble at a time.
    static const uint16_t kTable[16] = {0x0000, 0x1021, 0x2042, 0x3063, 0x4084, 0x50A5, 0x60C6, 0x70E7,
                                        0x8108, 0x9129, 0xA14A, 0xB16B, 0xC18C, 0xD1AD, 0xE1CE, 0xF1EF};
    uint16_t crc = 0;
    for (int i = 0; i < len; ++i) {
        unsigned hi = crc >> 12;
        crc = static_cast<uint16_t>((crc << 4) ^ kTable[hi ^ (buf[i] >> 4)]);
        hi = crc >> 12;
        crc = static_cast<uint16_t>((crc << 4) ^ kTable[hi ^ (buf[i] & 0x0F)]);
    }
    return crc;
}

}  // namespace factorydata
