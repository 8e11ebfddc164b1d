// Byte layout of the factory-data partition, shared by every reader and writer of it.
// Only the offsets and record shapes live here; what may be stored is each user's own rule.
#pragma once

#include <cstddef>
#include <cstdint>

namespace factorydata {

// Board path of the partition (open it through board::path).
inline constexpr const char kPartitionPath[] = "/dev/block/platform/halvo_mci.0/by-name/factorydata";

// Only the first kUsedSize bytes of the partition carry data.
inline constexpr unsigned kUsedSize = 11264;

// Regions: first byte, and each region's last byte as its _END.
enum BK14DataSheet : unsigned {
    INIT_Addr = 0,
    INIT_Addr_END = 511,
    MAC_Addr = 512,
    MAC_Addr_END = 1023,
    HDCP_Addr = 1024,
    HDCP_Addr_END = 1535,
    HDCP_CRC_Addr = 1536,
    HDCP_CRC_Addr_END = 1538,
    HDCP_ID_Addr = 1539,
    HDCP_ID_Addr_END = 2047,
    BarCode_Addr = 2048,
    BarCode_Addr_END = 2559,
    CommonData_Addr = 2560,
    CommonData_Addr_END = 3071,
    HDCP2X_Addr = 3072,
    HDCP2X_Addr_END = 4607,
    HDCP2X_CRC_Addr = 4608,
    HDCP2X_CRC_Addr_END = 4610,
    HDCP2X_ID_Addr = 4611,
    HDCP2X_ID_Addr_END = 5119,
    CIPlusKey_Addr = 5120,
    CIPlusKey_Addr_END = 10751,
    CIPlusKey_CRC_Addr = 10752,
    CIPlusKey_CRC_Addr_END = 10754,
    CIPlusKey_LEN_Addr = 10755,
    CIPlusKey_LEN_Addr_END = 10757,
    CIPlusKey_ID_Addr = 10758,
    CIPlusKey_ID_Addr_END = 11263,
};

// Sizes of the records inside the regions.
inline constexpr unsigned kMacLen = 6;           // address bytes
inline constexpr unsigned kMacRecordLen = 14;    // address, check byte, both again
inline constexpr unsigned kMacReadLen = 7;       // readers use the first copy only
inline constexpr unsigned kHdcp1xKeyLen = 512;
inline constexpr unsigned kHdcpKsvLen = 5;       // key selection vector at the head of a 1.x key
inline constexpr unsigned kHdcp2xKeyLen = 1044;
inline constexpr unsigned kCIPlusKeyMax = 5632;
inline constexpr unsigned kChecksumLen = 2;      // little-endian, first 2 bytes of a checksum slot
inline constexpr unsigned kCIPlusLenLen = 2;     // little-endian key length
inline constexpr unsigned kIdLen = 10;           // "%010d", no terminator
inline constexpr unsigned kCommonDataLen = CommonData_Addr_END - CommonData_Addr + 1;
inline constexpr uint8_t kCommonEmptyLen = 0xFF;  // length byte of an empty (erased) record

// Key types.
enum HDCP_E { HDCP1X = 0, HDCP2X = 1 };

// Records of the common-data area.
enum KAZ_E {
    KAZ_SerialNumber = 0,
    KAZ_ProjID = 1,
    KAZ_DeviceID = 2,
    KAZ_RecoveryStep = 3,
    KAZ_WBData_Cool = 4,
    KAZ_WBData_Nature = 5,
    KAZ_WBData_Warm = 6,
    KAZ_MMode = 7,
};
inline constexpr int kKazRecordCount = 8;

// Offsets inside the common-data area (add CommonData_Addr for the partition offset).
enum KAZ_Data_Sheet : unsigned {
    OFFSET_KAZ_SERIAL_NUMBER_START_LEN = 0,
    OFFSET_KAZ_SERIAL_NUMBER_START = 1,
    OFFSET_KAZ_SERIAL_NUMBER_END = 26,
    OFFSET_KAZ_PROJECT_ID_START_LEN = 27,
    OFFSET_KAZ_PROJECT_ID_START = 28,
    OFFSET_KAZ_PROJECT_ID_END = 29,
    OFFSET_KAZ_DEVICE_ID_START_LEN = 30,
    OFFSET_KAZ_DEVICE_ID_START = 31,
    OFFSET_KAZ_DEVICE_ID_END = 71,
    OFFSET_KAZ_WB_DATA_COOL_START_LEN = 72,
    OFFSET_KAZ_WB_DATA_COOL_START = 73,
    OFFSET_KAZ_WB_DATA_COOL_END = 86,
    OFFSET_KAZ_WB_DATA_NATURE_START_LEN = 87,
    OFFSET_KAZ_WB_DATA_NATURE_START = 88,
    OFFSET_KAZ_WB_DATA_NATURE_END = 101,
    OFFSET_KAZ_WB_DATA_WARM_START_LEN = 102,
    OFFSET_KAZ_WB_DATA_WARM_START = 103,
    OFFSET_KAZ_WB_DATA_WARM_END = 116,
    EEP_OFFSET_KAZ_RECOVERYSTEP_START_LEN = 117,
    EEP_OFFSET_KAZ_RECOVERYSTEP_START = 118,
    EEP_OFFSET_KAZ_RECOVERYSTEP_END = 119,
    EEP_OFFSET_MMode_START_LEN = 120,
    EEP_OFFSET_MMode_START = 121,
    EEP_OFFSET_MMode_END = 122,
};

// Where one common-data record lies: its length byte, its data and its largest size.
struct KazRecordLayout {
    unsigned lenOffset;   // inside the common-data area
    unsigned dataOffset;  // inside the common-data area
    unsigned maxLen;
    const char* name;     // "KAZ_SerialNumber", ...
};

// The record of `type`, or nullptr for a type outside KAZ_SerialNumber..KAZ_MMode.
const KazRecordLayout* kazRecordLayout(int type);

}  // namespace factorydata
