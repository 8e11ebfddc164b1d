// The storage rules of this library over the shared partition layout.
#include "provstore/ProvStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Access.h"
#include "factorydata/Checksum.h"
#include "factorydata/Layout.h"
#include "factorydata/Records.h"
#include "factorydata/Rules.h"

using namespace factorydata;
using provstore::IoResult;
using provstore::IoStatus;

namespace {

constexpr unsigned kHdcpSumLen = 320;     // bytes covered by the key's own checksum
constexpr unsigned kKsvOneBits = 20;
constexpr unsigned kBarcodeMax = 30;
constexpr unsigned kBarcodeCleanLen = 31;
constexpr unsigned kCIHeadLen = 10;
constexpr unsigned kCIRegionLen = factorydata::kUsedSize - CIPlusKey_Addr;  // key, sum, length, id
constexpr unsigned kAllDataCleanLen = 31;

// Logs why an access failed: `openFail` when the partition could not be opened, else `ioFail`.
// Either text may name the partition with "%s".
bool checkIo(const IoResult& r, const char* openFail, const char* ioFail) {
    if (r.ok()) return true;
    std::string path = partitionPath();
    LOGI(r.status == IoStatus::OpenFailed ? openFail : ioFail, path.c_str());
    return false;
}

// What checkIo logs for one field: when the partition cannot be opened, when the transfer fails.
struct IoTexts {
    const char* openFail;
    const char* ioFail;
};
const IoTexts kHdcpKeyText = {"<HDCP> open %s failed\n", "<HDCP> write hdcp key data to cardblkinand14 failed!\n"};
const IoTexts kHdcpKeyWriteText = {"<HDCP> open %s failed\n", "<HDCP> write hdcp key data to factorydata failed!\n"};
const IoTexts kHdcpIdText = {"<HDCP> open %s failed\n", "<HDCP> write hdcp key name to cardblkinand14 failed!\n"};
const IoTexts kCIKeyText = {"<CI+> open %s failed\n", "<CI+> write ciplus key data to cardblkinand14 failed!\n"};
const IoTexts kCIIdText = {"<CI+> open %s failed\n", "<CI+> write ciplus key name to cardblkinand14 failed!\n"};
const IoTexts kCISumText = {"<CI+> open %s failed\n", "<CI+> write ciplus key checksum to cardblkinand14 failed!\n"};
const IoTexts kBarcodeReadText = {"<BarCode> open %s failed\n",
                                  "<BarCode> write hdcp key data to cardblkinand14 failed!\n"};
const IoTexts kBarcodeWriteText = {"<BarCode> unable to open %s\n", "<BarCode> write mac checksum to %s failed\n"};

bool checkIo(const IoResult& r, const IoTexts& texts) { return checkIo(r, texts.openFail, texts.ioFail); }

unsigned ksvOneBits(const unsigned char ksv[kHdcpKsvLen]) {
    unsigned n = 0;
    for (unsigned i = 0; i < kHdcpKsvLen; ++i) n += static_cast<unsigned>(KSVCount(ksv[i]));
    return n;
}

bool allBytes(const unsigned char* p, size_t n, unsigned char v) {
    return factorydata::leadingRun(p, static_cast<int>(n), v) == static_cast<int>(n);
}

// Reads the selection vector of an HDCP 1.x key; zeros when it cannot be read.
void readKsv(unsigned char ksv[kHdcpKsvLen]) {
    memset(ksv, 0, kHdcpKsvLen);
    IoResult r = provstore::readAt(HDCP_Addr, ksv, kHdcpKsvLen);
    if (!checkIo(r, kHdcpKeyText)) memset(ksv, 0, kHdcpKsvLen);
}

int hdcpKeyChecksumOk(const unsigned char* key) {
    unsigned expected = factorydata::hdcp1xEmbeddedSum(key, kHdcpSumLen);
    unsigned stored = key[320] + 256u * key[321];
    LOGI("<HDCP> CRC1=0x%02x, CRC2=0x%02x\n", key[321], key[320]);
    LOGI("----filecheckSum=0x%04x, checksum=0x%04x-----\n", stored, expected);
    return stored == expected;
}

// The HDCP 1.x key and its id, without any check of the key.
int writeHdcp1x(const unsigned char* key, const char id[kIdLen]) {
    factorydata::PartitionLock whole;  // linewarden never sees the key without its id
    if (!checkIo(provstore::writeAt(HDCP_Addr, key, kHdcp1xKeyLen), kHdcpKeyWriteText)) return 0;
    if (!checkIo(provstore::writeAt(HDCP_ID_Addr, id, kIdLen), kHdcpIdText)) return 0;
    LOGI("<HDCP> BurnHDCPKeyByValue OK\n");
    return 1;
}

}  // namespace

extern "C" {

uint16_t ZELK_AT_CheckSum(unsigned char* buf, int len) {
    uint16_t sum = buf == nullptr || len <= 0 ? 0 : factorydata::ZELK_AT_CheckSum(buf, static_cast<unsigned>(len));
    LOGI("<CS> Step1 Check Start checksum=0x%04x\n", sum);
    return sum;
}

uint16_t ZELK_AT_CalCRC(unsigned char* buf, int len) {
    if (buf == nullptr) return 0;
    return factorydata::ZELK_AT_CalCRC(buf, len);
}

uint16_t ZELK_AT_CalCheckSum(int kind, unsigned char* buf, int len) {
    if (kind == 0) return ZELK_AT_CheckSum(buf, len);
    if (kind == 1) return ZELK_AT_CalCRC(buf, len);
    return 0;
}

int isAllDataNullOrFull(unsigned char* buf, int len) {
    int timesNull = factorydata::leadingRun(buf, len, 0x00);
    int timesFull = factorydata::leadingRun(buf, len, 0xFF);
    LOGI("<HDCP> timesNull=%d, timesFull=%d\n", timesNull, timesFull);
    return timesNull == len || timesFull == len ? 1 : 0;
}

int isAllDataNull(unsigned char* buf, int len) { return factorydata::leadingRun(buf, len, 0x00) >= len ? 1 : 0; }

int KSVCount(unsigned char b) {
    int n = 0;
    for (; b != 0; b = static_cast<unsigned char>(b >> 1)) n += b & 1;
    return n;
}

int KSVBITOneCount(unsigned char b) {
    int n = KSVCount(b);
    LOGI("<HDCP> KSV byte=0x%02x, OneCount=%d\n", b, n);
    return n;
}

int BurnHDCPKeyByValue(int type, unsigned char* key, int len, int id) {
    if (type == HDCP2X) {
        // The partition's 2.x record holds a 1044-byte key; a 1016-byte key has no place in it
        // that a reader would find, so it is refused rather than reported as stored.
        LOGI("<HDCP> HDCP2.x key of %d bytes not stored: no record takes it\n", len);
        return 0;
    }
    if (type != HDCP1X || key == nullptr || len != static_cast<int>(kHdcp1xKeyLen)) return 0;
    if (isAllDataNull(key, len)) {
        LOGI("<HDCP> All Data is 0\n");
        return 0;
    }
    LOGI("<HDCP> HDCP KSV Not NULL()\n");
    unsigned ones = 0;
    for (unsigned i = 0; i < kHdcpKsvLen; ++i) ones += static_cast<unsigned>(KSVBITOneCount(key[i]));
    LOGI("<HDCP> OneCount=%d\n", ones);
    if (ones != kKsvOneBits) {
        LOGI("<HDCP> KSV Error!\n");
        return 0;
    }
    if (!hdcpKeyChecksumOk(key)) {
        LOGI("<HDCP> CheckSum Error!\n");
        return 0;
    }
    char idText[kIdLen];
    if (!encodeId(id, idText)) {
        LOGI("<HDCP> ID %d does not fit %u characters\n", id, kIdLen);
        return 0;
    }
    return writeHdcp1x(key, idText);
}

int BurnHDCPKeyByPath(int type, const char* path) {
    if (type == HDCP2X) {
        LOGI("<HDCP> HDCP2.x key file not stored: no record takes it\n");
        return 0;
    }
    if (type != HDCP1X || path == nullptr) return 0;
    if (file_size(path) != static_cast<long>(kHdcp1xKeyLen)) {
        LOGI("<HDCP> [HDCP KEY BURNING]Invalid size of hdcp key, it should be HDCP_Data_Space bytes\n");
        return 0;
    }
    const char* marker = strstr(path, "qrnHDCPkey");
    if (marker == nullptr) {
        LOGI("<HDCP> invalid key name, it should be with the prefix of skey_\n");
        return 0;
    }
    // The id is the 10 characters from 5 past the marker's start, zero bytes past the path's end.
    char idText[kIdLen] = {};
    const char* from = marker + 5;
    size_t avail = strlen(from);
    memcpy(idText, from, avail < kIdLen ? avail : kIdLen);

    unsigned char* key = static_cast<unsigned char*>(malloc(kHdcp1xKeyLen));
    if (key == nullptr) {
        LOGI("<HDCP> Unable to malloc %d bytes\n", static_cast<int>(kHdcp1xKeyLen));
        return 0;
    }
    int ok = 0;
    if (!factory_read(path, reinterpret_cast<char*>(key), kHdcp1xKeyLen)) {
        if (!file_exist(path)) LOGI("<HDCP> open %s failed\n", path);
        else LOGI("<HDCP> Read hdcp key data failed!\n");
    } else {
        ok = writeHdcp1x(key, idText);
    }
    free(key);
    return ok;
}

int CleanHDCPKeyData(void) {
    LOGI("<HDCP> CleanHDCPKey\n");
    factorydata::PartitionLock whole;
    unsigned char zeros[kHdcp1xKeyLen] = {};
    if (!checkIo(provstore::writeAt(HDCP_Addr, zeros, kHdcp1xKeyLen), kHdcpKeyWriteText)) return 0;
    return checkIo(provstore::writeAt(HDCP_ID_Addr, zeros, kIdLen), kHdcpIdText) ? 1 : 0;
}

int CleanHDCPKey(int type) {
    if (type == HDCP1X) return CleanHDCPKeyData();
    if (type == HDCP2X) {
        // Nothing here stores a 2.x key, so nothing here erases one: whatever the partition's 2.x
        // record holds stays, and a caller must not be told it is gone.
        LOGI("<HDCP> HDCP2.x key not cleaned: no record takes it\n");
    }
    return 0;
}

int GetHDCPKSV(int type, unsigned char out[5]) {
    if (type == HDCP2X) return 1;
    if (type != HDCP1X || out == nullptr) return 0;
    LOGI("<HDCP> GetHDCPKSV\n");
    unsigned char ksv[kHdcpKsvLen];
    if (!checkIo(provstore::readAt(HDCP_Addr, ksv, kHdcpKsvLen), kHdcpKeyText)) return 0;
    for (unsigned i = 0; i < kHdcpKsvLen; ++i) LOGI("<HDCP> ksv[%d]=0x%02x\n", i, ksv[i]);
    memcpy(out, ksv, kHdcpKsvLen);
    return 1;
}

int GetHDCPID(int type) {
    if (type != HDCP1X) return 0;
    unsigned char ksv[kHdcpKsvLen];
    readKsv(ksv);
    if (allBytes(ksv, kHdcpKsvLen, 0x00) || allBytes(ksv, kHdcpKsvLen, 0xFF)) {
        LOGI("<HDCP> HDCP Key is NULL\n");
        return 0;
    }
    char idText[kIdLen];
    if (!checkIo(provstore::readAt(HDCP_ID_Addr, idText, kIdLen), kHdcpIdText)) return 0;
    int id = static_cast<int>(decodeId(idText));
    LOGI("<HDCP> ID = %d\n", id);
    return id;
}

int HdcpisNull(int type) {
    if (type != HDCP1X && type != HDCP2X) return 0;
    unsigned char ksv[kHdcpKsvLen] = {};
    if (type == HDCP1X) readKsv(ksv);
    if (allBytes(ksv, kHdcpKsvLen, 0x00) || allBytes(ksv, kHdcpKsvLen, 0xFF)) {
        LOGI("<HDCP> HDCP KSV is NULL\n");
        return 0;
    }
    LOGI("<HDCP> HDCP KSV Not NULL()\n");
    unsigned ones = ksvOneBits(ksv);
    LOGI("<HDCP> OneCount=%d\n", ones);
    if (ones != kKsvOneBits) return 0;
    unsigned char key[kHdcp1xKeyLen];
    return checkIo(provstore::readAt(HDCP_Addr, key, kHdcp1xKeyLen), kHdcpKeyText) ? 1 : 0;
}

int BurnMACAddress(const char* hex) {
    if (hex == nullptr) return 0;
    uint8_t mac[kMacLen] = {};
    for (unsigned i = 0; i < 2 * kMacLen && hex[i] != '\0'; ++i) {
        int v = factorydata::hexDigitValue(hex[i]);
        mac[i / 2] = static_cast<uint8_t>(i % 2 == 0 ? v << 4 : mac[i / 2] | v);
    }
    LOGI("burn ethaddr=%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    uint8_t record[kMacRecordLen];
    encodeMacRecord(mac, record);
    return checkIo(provstore::writeAt(MAC_Addr, record, kMacRecordLen), "<MAC> unable to open %s\n",
                   "<MAC> write mac checksum to %s failed\n")
               ? 1
               : 0;
}

int BurnMACKeyByPath(const char* path) {
    LOGI("<HDCP> BurnMACKeyByPath\n");
    if (path == nullptr || file_size(path) != static_cast<long>(kMacLen)) {
        LOGI("<HDCP> [MAC KEY BURNING]Invalid size of mac key, it should be MAC_Data_Space bytes\n");
        return 0;
    }
    unsigned char mac[kMacLen];
    if (!factory_read(path, reinterpret_cast<char*>(mac), kMacLen)) return 0;
    char hex[2 * kMacLen + 1];
    snprintf(hex, sizeof(hex), "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return BurnMACAddress(hex);
}

int GetMACAddress(unsigned char out[6]) {
    if (out == nullptr) return 0;
    uint8_t record[kMacReadLen];
    if (!checkIo(provstore::readAt(MAC_Addr, record, kMacReadLen), "<MAC> unable to open %s\n",
                 "<MAC> write mac addr to %s failed\n"))
        return 0;
    switch (decodeMacRecord(record, out)) {
        case MacState::Valid:
            return 1;
        case MacState::Unknown:
            LOGI("<MAC> UnKnow mac\n");
            return 0;
        case MacState::Empty: {
            int nulls = 0, fulls = 0;
            for (unsigned i = 0; i < kMacLen; ++i) {
                nulls += record[i] == 0x00;
                fulls += record[i] == 0xFF;
            }
            LOGI("<MAC> mac addr nulltimes=%d, fulltimes=%d, \n", nulls, fulls);
            return 0;
        }
        case MacState::BadCheck:
            LOGI("<MAC> macchecksum=0x%02x, macCheckSum[%d]=0x%02x\n", macCheckByte(record),
                 static_cast<int>(kMacLen), record[kMacLen]);
            return 0;
    }
    return 0;
}

int GetMACAddressVal(const char* text, int* a, int* b, int* c, int* d, int* e, int* f) {
    if (text == nullptr || a == nullptr || b == nullptr || c == nullptr || d == nullptr || e == nullptr ||
        f == nullptr)
        return 0;
    int n = sscanf(text, "%02x:%02x:%02x:%02x:%02x:%02x", reinterpret_cast<unsigned*>(a),
                   reinterpret_cast<unsigned*>(b), reinterpret_cast<unsigned*>(c), reinterpret_cast<unsigned*>(d),
                   reinterpret_cast<unsigned*>(e), reinterpret_cast<unsigned*>(f));
    return n < 0 ? 0 : n;
}

int CleanMACAddress(void) {
    LOGI("<MAC> CleanMACAddress\n");
    return BurnMACAddress("000000000000");
}

int SaveBarcode(const char* code, int len) {
    if (code == nullptr || len < 0) return 0;
    LOGI("<BarCode> SaveBarcode code = %.*s\n", len, code);
    if (len > static_cast<int>(kBarcodeMax)) {
        LOGI("<BarCode> SaveBarcode Len More than 30\n");
        return 0;
    }
    unsigned char record[1 + kBarcodeMax];
    record[0] = static_cast<unsigned char>(len);
    memcpy(record + 1, code, static_cast<size_t>(len));
    return checkIo(provstore::writeAt(BarCode_Addr, record, 1 + static_cast<size_t>(len)), kBarcodeWriteText) ? 1 : 0;
}

int GetBarcode(char* out) {
    if (out == nullptr) return -1;
    LOGI("<BarCode> GetBarcode\n");
    unsigned char record[1 + kBarcodeMax];
    if (!checkIo(provstore::readAt(BarCode_Addr, record, 1), kBarcodeReadText))
        return -1;
    unsigned len = record[0];
    if (len == 0 || len > kBarcodeMax) {
        LOGI("<BarCode> SN datalength = %d error\n", len);
        return -1;
    }
    if (!checkIo(provstore::readAt(BarCode_Addr + 1, record + 1, len), kBarcodeReadText))
        return -1;
    memcpy(out, record + 1, len);
    out[len] = '\0';
    LOGI("<BarCode> GetBarcode Len=%d,Str=%s\n", len, out);
    return static_cast<int>(len);
}

int cleanbarcode(void) {
    LOGI("<BarCode> cleanbarcode\n");
    unsigned char full[kBarcodeCleanLen];
    memset(full, 0xFF, sizeof(full));
    return checkIo(provstore::writeAt(BarCode_Addr, full, sizeof(full)), kBarcodeWriteText) ? 1 : 0;
}

int BurnCIKeyByValue(unsigned char* key, int len, int id) {
    if (key == nullptr || len < 0) return 0;
    if (len == 0 || isAllDataNull(key, len)) {
        LOGI("<CI+> All Data is 0\n");
        return 0;
    }
    if (len > static_cast<int>(kCIPlusKeyMax)) return 0;
    char idText[kIdLen];
    if (!encodeId(id, idText)) {
        LOGI("<CI+> ID %d does not fit %u characters\n", id, kIdLen);
        return 0;
    }
    uint8_t sum[kChecksumLen], length[kCIPlusLenLen];
    putLe16(sum, ZELK_AT_CheckSum(key, len));
    putLe16(length, static_cast<uint16_t>(len));
    factorydata::PartitionLock whole;  // key, id, sum and length as one record
    if (!checkIo(provstore::writeAt(CIPlusKey_Addr, key, static_cast<size_t>(len)), kCIKeyText) ||
        !checkIo(provstore::writeAt(CIPlusKey_ID_Addr, idText, kIdLen), kCIIdText) ||
        !checkIo(provstore::writeAt(CIPlusKey_CRC_Addr, sum, kChecksumLen), kCISumText) ||
        !checkIo(provstore::writeAt(CIPlusKey_LEN_Addr, length, kCIPlusLenLen), "<CI+> open %s failed\n",
                 "<CI+> write ciplus key Data Length to cardblkinand14 failed!\n"))
        return 0;
    LOGI("<CI+> BurnCIKeyByValue OK\n");
    return 1;
}

int CleanCIKey(void) {
    LOGI("<CI+> %s \n", "CleanCIKey");
    LOGI("<CI+> CleanCIKey key_len=%d\n", static_cast<int>(kCIRegionLen));
    std::vector<unsigned char> zeros(kCIRegionLen, 0);
    return checkIo(provstore::writeAt(CIPlusKey_Addr, zeros.data(), zeros.size()), "<CI+> open %s failed\n",
                   "<CI+> write CI+ key data to cardblkinand14 failed!\n")
               ? 1
               : 0;
}

int GetCIKeyID(void) {
    LOGI("<CI+> %s <FunisNull>\n", "GetCIKeyID");
    char idText[kIdLen];
    if (!checkIo(provstore::readAt(CIPlusKey_ID_Addr, idText, kIdLen), kCIIdText)) return 0;
    int id = static_cast<int>(decodeId(idText));
    LOGI("<CI+> ID = %d\n", id);
    return id;
}

int GetCIPlusKSV(unsigned char out[10]) {
    if (out == nullptr) return 0;
    LOGI("<CI+> GetCIPlusKSV\n");
    // The head of the CI+ key is secret: it is returned, never logged.
    return checkIo(provstore::readAt(CIPlusKey_Addr, out, kCIHeadLen), kCIKeyText) ? 1 : 0;
}

int CIKeyisNull(void) {
    LOGI("<CI+> %s\n", "CIKeyisNull");
    factorydata::PartitionLock whole;  // key, length and sum from one and the same burn
    unsigned char head[kCIHeadLen] = {};
    if (!provstore::readAt(CIPlusKey_Addr, head, kCIHeadLen).ok()) memset(head, 0, sizeof(head));
    int nullTimes = 0, zeroTimes = 0;
    for (unsigned char b : head) {
        nullTimes += b == 0xFF;
        zeroTimes += b == 0x00;
    }
    LOGI("<CI+> NullTimes=%d, ZeroTimes=%d\n", nullTimes, zeroTimes);
    if (nullTimes == static_cast<int>(kCIHeadLen) || zeroTimes == static_cast<int>(kCIHeadLen)) {
        LOGI("<CI+> CIKey is Null return True\n");
        return 0;
    }
    int len = ReadDataLength(CIPlusKey_LEN_Addr, kCIPlusLenLen);
    // A length past the key's room would read the checksum, length and id as key bytes.
    if (len > static_cast<int>(kCIPlusKeyMax)) {
        LOGI("<CI+> key length %d above %u, bad key\n", len, kCIPlusKeyMax);
        return 0;
    }
    std::vector<unsigned char> key(static_cast<size_t>(len));
    uint8_t stored[kChecksumLen];
    if (!checkIo(provstore::readAt(CIPlusKey_Addr, key.data(), key.size()), kCIKeyText) ||
        !checkIo(provstore::readAt(CIPlusKey_CRC_Addr, stored, kChecksumLen), kCISumText))
        return 0;
    uint16_t count = ZELK_AT_CheckSum(key.data(), len);
    uint16_t read = getLe16(stored);
    LOGI("<CI+> CountCheckSum=0x%04x, Readchecksum=0x%04x \n", count, read);
    if (count != read) {
        LOGI("<CI+> CheckSum Error\n");
        return 0;
    }
    return 1;
}

int ReadDataLength(int offset, int len) {
    if (offset < 0 || len <= 0 || len > 4) return 0;
    unsigned char b[4] = {};
    if (!provstore::readAt(static_cast<unsigned>(offset), b, static_cast<size_t>(len)).ok()) return 0;
    uint32_t v = 0;
    for (int i = len - 1; i >= 0; --i) v = (v << 8) | b[i];
    return static_cast<int>(v);
}

int eepromWrite(int offset, int len, const char* data) {
    LOGI("<Data> eeprom_write add:0x%x len=%d\n", offset, len);
    if (data == nullptr || !factorydata::inCommonArea(offset, len)) {
        LOGI("<Data> eeprom_write add:0x%x len=%d outside the common data\n", offset, len);
        return 0;
    }
    return checkIo(provstore::writeAt(CommonData_Addr + static_cast<unsigned>(offset), data, static_cast<size_t>(len)),
                   "<Data> unable to open %s\n", "<Data> write mac checksum to %s failed\n")
               ? 1
               : 0;
}

int eepromRead(int offset, int len, char* out) {
    LOGI("<Data> eeprom_read add:0x%x\n", offset);
    if (out == nullptr || !factorydata::inCommonArea(offset, len)) {
        LOGI("<Data> eeprom_read add:0x%x len=%d outside the common data\n", offset, len);
        return -1;
    }
    return checkIo(provstore::readAt(CommonData_Addr + static_cast<unsigned>(offset), out, static_cast<size_t>(len)),
                   "<Data> unable to open %s\n", "<Data> read hdcp key data to cardblkinand14 failed!\n")
               ? 1
               : -1;
}

int CleanAllData(void) {
    LOGI("<AllData> CleanAllData\n");
    unsigned char zeros[kAllDataCleanLen] = {};
    return checkIo(provstore::writeAt(INIT_Addr, zeros, sizeof(zeros)), "<AllData> open %s failed\n",
                   "<AllData> write hdcp key data to cardblkinand14 failed!\n")
               ? 1
               : 0;
}

}  // extern "C"
