/*
 * Converts MAC addresses and decimal ids to and from their stored bytes, and looks up the layout
 * of KAZ fields. It does no I/O and keeps no changing state; callers bring buffers of the declared
 * lengths. MAC encoding and decoding share one checksum, so changing it would turn records already
 * stored into BadCheck.
 */
#include "factorydata/Records.h"

#include <cstdio>
#include <cstring>

namespace factorydata {

namespace {

// The row's position is the type number callers pass, so order matters.
constexpr KazRecordLayout kKazRecords[kKazRecordCount] = {
    {OFFSET_KAZ_SERIAL_NUMBER_START_LEN, OFFSET_KAZ_SERIAL_NUMBER_START, 25, "KAZ_SerialNumber"},
    {OFFSET_KAZ_PROJECT_ID_START_LEN, OFFSET_KAZ_PROJECT_ID_START, 1, "KAZ_ProjID"},
    {OFFSET_KAZ_DEVICE_ID_START_LEN, OFFSET_KAZ_DEVICE_ID_START, 40, "KAZ_DeviceID"},
    {EEP_OFFSET_KAZ_RECOVERYSTEP_START_LEN, EEP_OFFSET_KAZ_RECOVERYSTEP_START, 1, "KAZ_RecoveryStep"},
    {OFFSET_KAZ_WB_DATA_COOL_START_LEN, OFFSET_KAZ_WB_DATA_COOL_START, 13, "KAZ_WBData_Cool"},
    {OFFSET_KAZ_WB_DATA_NATURE_START_LEN, OFFSET_KAZ_WB_DATA_NATURE_START, 13, "KAZ_WBData_Nature"},
    {OFFSET_KAZ_WB_DATA_WARM_START_LEN, OFFSET_KAZ_WB_DATA_WARM_START, 13, "KAZ_WBData_Warm"},
    {EEP_OFFSET_MMode_START_LEN, EEP_OFFSET_MMode_START, 1, "KAZ_MMode"},
};

}  // namespace

const KazRecordLayout* kazRecordLayout(int type) {
    if (type < 0 || type >= kKazRecordCount) return nullptr;
    return &kKazRecords[type];
}

// Bytes plus check add up to 0 modulo 256: a sum of 0x5FA gives 0x06, a sum of 0 gives 0x100, cut
// to 0 by the cast.
uint8_t macCheckByte(const uint8_t mac[kMacLen]) {
    unsigned sum = 0;
    for (unsigned i = 0; i < kMacLen; ++i) sum += mac[i];
    return static_cast<uint8_t>(0x100u - (sum & 0xFF));
}

void encodeMacRecord(const uint8_t mac[kMacLen], uint8_t record[kMacRecordLen]) {
    uint8_t check = macCheckByte(mac);
    memcpy(record, mac, kMacLen);
    record[kMacLen] = check;
    memcpy(record + kMacLen + 1, mac, kMacLen);
    record[2 * kMacLen + 1] = check;
}

// Looks at the first copy only; `out` is filled in every case, with an error pattern unless Valid.
MacState decodeMacRecord(const uint8_t record[kMacReadLen], uint8_t out[kMacLen]) {
    if (record[0] == 0xA0 && record[1] == 0xB0 && record[2] == 0xC0) {
        memcpy(out, kMacErrorUnknown, kMacLen);
        return MacState::Unknown;
    }
    // An all-zero record would pass the checksum, so blanks are caught first.
    unsigned zeros = 0, full = 0;
    for (unsigned i = 0; i < kMacLen; ++i) {
        zeros += record[i] == 0x00;
        full += record[i] == 0xFF;
    }
    if (zeros == kMacLen || full == kMacLen) {
        memcpy(out, kMacErrorEmpty, kMacLen);
        return MacState::Empty;
    }
    if (macCheckByte(record) != record[kMacLen]) {
        memcpy(out, kMacErrorCheck, kMacLen);
        return MacState::BadCheck;
    }
    memcpy(out, record, kMacLen);
    return MacState::Valid;
}

// -5 becomes "-000000005"; -1000000000 needs eleven characters and is refused with `out`
// untouched. No NUL is stored.
bool encodeId(int32_t id, char out[kIdLen]) {
    char text[kIdLen + 2];
    int n = snprintf(text, sizeof(text), "%010d", id);
    if (n != static_cast<int>(kIdLen)) return false;
    memcpy(out, text, kIdLen);
    return true;
}

// Stops at the first non-digit: "12x" gives 12, a field without digits 0.
int64_t decodeId(const char in[kIdLen]) {
    unsigned i = 0;
    bool negative = false;
    if (in[0] == '-' || in[0] == '+') {
        negative = in[0] == '-';
        i = 1;
    }
    int64_t value = 0;
    for (; i < kIdLen && in[i] >= '0' && in[i] <= '9'; ++i) value = value * 10 + (in[i] - '0');
    return negative ? -value : value;
}

}  // namespace factorydata
