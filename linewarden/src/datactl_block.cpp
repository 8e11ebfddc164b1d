// linewarden's rules over the shared partition layout.
#include "linewarden/datactl_block.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "factorydata/Checksum.h"
#include "factorydata/Rules.h"
#include "factorydata/Partition.h"
#include "factorydata/Records.h"
#include "linewarden/FacLog.h"

namespace fd = factorydata;

namespace {

// Reports one access; a failure is logged with `openLine` or `failLine` (which may take the path).
bool checkSpan(const fd::IoResult& r, const char* openLine, const char* failLine) {
    if (r.ok()) return true;
    ZLOGE(r.status == fd::IoStatus::OpenFailed ? openLine : failLine, fd::partitionPath().c_str());
    return false;
}

bool writeSpan(unsigned offset, const void* data, size_t len, const char* openLine, const char* failLine) {
    return checkSpan(fd::writeAt(offset, data, len), openLine, failLine);
}

bool readSpan(unsigned offset, void* buf, size_t len, const char* openLine, const char* failLine) {
    return checkSpan(fd::readAt(offset, buf, len), openLine, failLine);
}

void checksumSlot(unsigned char* key, unsigned len, uint8_t slot[fd::kChecksumLen]) {
    fd::putLe16(slot, ZELK_AT_CheckSum(key, len));
}

}  // namespace

uint16_t ZELK_AT_CheckSum(unsigned char* buf, unsigned int len) {
    uint16_t sum = fd::ZELK_AT_CheckSum(buf, len);
    ZLOGE("<HDCP> Step1 Check Start checksum=0x%04x\n", sum);
    return sum;
}

uint16_t ZELK_AT_CalCRC(unsigned char* buf, int len) { return fd::ZELK_AT_CalCRC(buf, len); }

int ZELK_AT_IsAllDataNullOrFull(unsigned char* buf, int len) {
    int timesNull = fd::leadingRun(buf, len, 0x00);
    int timesFull = fd::leadingRun(buf, len, 0xFF);
    ZLOGE("<HDCP> timesNull=%d, timesFull=%d\n", timesNull, timesFull);
    return (timesNull == len || timesFull == len) ? 1 : 0;
}

int isAllDataNull(unsigned char* buf, int len) { return fd::leadingRun(buf, len, 0x00) >= len ? 1 : 0; }

int Char2Num(char c) { return fd::hexDigitValue(c); }

int BurnHDCPKeyByValue(int type, unsigned char* key, int len, int id) {
    unsigned keyAt, idAt, sumAt;
    if (type == HDCP1X && len == static_cast<int>(fd::kHdcp1xKeyLen)) {
        keyAt = fd::HDCP_Addr, idAt = fd::HDCP_ID_Addr, sumAt = fd::HDCP_CRC_Addr;
    } else if (type == HDCP2X && len == static_cast<int>(fd::kHdcp2xKeyLen)) {
        keyAt = fd::HDCP2X_Addr, idAt = fd::HDCP2X_ID_Addr, sumAt = fd::HDCP2X_CRC_Addr;
    } else {
        return 0;
    }
    if (ZELK_AT_IsAllDataNullOrFull(key, len)) {
        ZLOGE("<HDCP> All Data is 0\n");
        return 0;
    }
    char idText[fd::kIdLen];
    if (!fd::encodeId(id, idText)) {
        // The slot holds 10 characters; a longer id would read back as another number.
        ZLOGE("<HDCP> id %d does not fit the id slot\n", id);
        return 0;
    }
    uint8_t sum[fd::kChecksumLen];
    checksumSlot(key, static_cast<unsigned>(len), sum);
    fd::PartitionLock whole;  // libprovstore never sees the key without its id and sum
    if (!writeSpan(keyAt, key, static_cast<size_t>(len), "<HDCP> open %s failed\n",
                   "<HDCP> write hdcp key data to factorydata failed!\n"))
        return 0;
    if (!writeSpan(idAt, idText, fd::kIdLen, "<HDCP> open %s failed\n",
                   "<HDCP> write hdcp key name to cardblkinand14 failed!\n"))
        return 0;
    if (!writeSpan(sumAt, sum, sizeof(sum), "<HDCP> open %s failed\n",
                   "<HDCP> write hdcp key checksum to factorydata failed!\n"))
        return 0;
    ZLOGE("<HDCP> BurnHDCPKeyByValue OK\n");
    return 1;
}

int GetHDCPKSV(int type, unsigned char out[5]) {
    if (type == HDCP2X) return 1;
    if (type != HDCP1X) return 0;
    unsigned char ksv[fd::kHdcpKsvLen];
    if (!readSpan(fd::HDCP_Addr, ksv, sizeof(ksv), "<HDCP> open %s failed\n",
                  "<HDCP> write hdcp key data to cardblkinand14 failed!\n"))
        return 0;
    for (unsigned i = 0; i < fd::kHdcpKsvLen; ++i) ZLOGE("<HDCP> ksv[%d]=0x%02x\n", i, ksv[i]);
    memcpy(out, ksv, sizeof(ksv));
    return 1;
}

long GetHDCPID(int type) {
    if (type != HDCP1X && type != HDCP2X) return 0;
    bool present;
    if (type == HDCP1X) {
        unsigned char ksv[fd::kHdcpKsvLen] = {};
        GetHDCPKSV(HDCP1X, ksv);
        present = !ZELK_AT_IsAllDataNullOrFull(ksv, sizeof(ksv));
    } else {
        // A 2.x key has no selection vector: it is there when its bytes are not blank.
        std::vector<unsigned char> key(fd::kHdcp2xKeyLen, 0);
        fd::readAt(fd::HDCP2X_Addr, key.data(), key.size());
        present = !ZELK_AT_IsAllDataNullOrFull(key.data(), static_cast<int>(key.size()));
    }
    if (!present) {
        ZLOGE("<HDCP> HDCP Key is NULL\n");
        return 0;
    }
    char idText[fd::kIdLen];
    if (!readSpan(type == HDCP1X ? fd::HDCP_ID_Addr : fd::HDCP2X_ID_Addr, idText, sizeof(idText),
                  "<HDCP> open %s failed\n", "<HDCP> write hdcp key name to cardblkinand14 failed!\n"))
        return 0;
    long id = static_cast<long>(fd::decodeId(idText));
    ZLOGE("<HDCP> ID = %ld\n", id);
    return id;
}

int BurnMACAddress(const char* hex) {
    uint8_t mac[fd::kMacLen] = {};
    for (unsigned i = 0; i < 2 * fd::kMacLen && hex[i] != '\0'; ++i) {
        int v = Char2Num(hex[i]);
        mac[i / 2] = static_cast<uint8_t>(mac[i / 2] | (i % 2 == 0 ? v << 4 : v));
    }
    ZLOGE("burn ethaddr=%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    uint8_t rec[fd::kMacRecordLen];
    fd::encodeMacRecord(mac, rec);
    return writeSpan(fd::MAC_Addr, rec, sizeof(rec), "<MAC> unable to open %s\n",
                     "<MAC> write mac checksum to %s failed\n")
               ? 1
               : 0;
}

int GetMACAddress(unsigned char out[6]) {
    uint8_t rec[fd::kMacReadLen];
    if (!readSpan(fd::MAC_Addr, rec, sizeof(rec), "<MAC> unable to open %s\n", "<MAC> write mac addr to %s failed\n"))
        return 0;
    switch (fd::decodeMacRecord(rec, out)) {
        case fd::MacState::Valid:
            return 1;
        case fd::MacState::Unknown:
            ZLOGE("<MAC> UnKnow mac\n");
            return 0;
        case fd::MacState::Empty: {
            int nulls = 0, fulls = 0;
            for (unsigned i = 0; i < fd::kMacLen; ++i) nulls += rec[i] == 0, fulls += rec[i] == 0xFF;
            ZLOGE("<MAC> mac addr nulltimes=%d, fulltimes=%d, \n", nulls, fulls);
            return 0;
        }
        case fd::MacState::BadCheck:
            ZLOGE("<MAC> macchecksum=0x%02x, macCheckSum[%d]=0x%02x\n", fd::macCheckByte(rec), fd::kMacLen,
                  rec[fd::kMacLen]);
            return 0;
    }
    return 0;
}

int BurnCIKeyByValue(unsigned char* key, int len, int id) {
    if (len <= 0 || isAllDataNull(key, len)) {
        ZLOGE("<CI+> All Data is 0\n");
        return 0;
    }
    if (len > static_cast<int>(fd::kCIPlusKeyMax)) return 0;
    char idText[fd::kIdLen];
    if (!fd::encodeId(id, idText)) {
        ZLOGE("<CI+> id %d does not fit the id slot\n", id);
        return 0;
    }
    uint8_t sum[fd::kChecksumLen], length[fd::kCIPlusLenLen];
    checksumSlot(key, static_cast<unsigned>(len), sum);
    fd::putLe16(length, static_cast<uint16_t>(len));
    fd::PartitionLock whole;
    if (!writeSpan(fd::CIPlusKey_Addr, key, static_cast<size_t>(len), "<CI+> open %s failed\n",
                   "<CI+> write ciplus key data to cardblkinand14 failed!\n"))
        return 0;
    if (!writeSpan(fd::CIPlusKey_ID_Addr, idText, sizeof(idText), "<CI+> open %s failed\n",
                   "<CI+> write ciplus key name to cardblkinand14 failed!\n"))
        return 0;
    if (!writeSpan(fd::CIPlusKey_CRC_Addr, sum, sizeof(sum), "<CI+> open %s failed\n",
                   "<CI+> write ciplus key checksum to cardblkinand14 failed!\n"))
        return 0;
    if (!writeSpan(fd::CIPlusKey_LEN_Addr, length, sizeof(length), "<CI+> open %s failed\n",
                   "<CI+> write ciplus key Data Length to cardblkinand14 failed!\n"))
        return 0;
    ZLOGE("<CI+> BurnCIKeyByValue OK\n");
    return 1;
}

int GetCIKeyID() {
    char idText[fd::kIdLen];
    if (!readSpan(fd::CIPlusKey_ID_Addr, idText, sizeof(idText), "<CI+> open %s failed\n",
                  "<CI+> read ciplus key name failed!\n"))
        return 0;
    int id = static_cast<int>(fd::decodeId(idText));
    ZLOGE("<CI+> ID = %d\n", id);
    return id;
}

int BarcodeSave(const char* code, int len) {
    if (len > 29) {
        ZLOGE("<BarCode> BarcodeSave Len More than 30\n");
        return 0;
    }
    if (len < 0) return 0;
    uint8_t rec[30];
    rec[0] = static_cast<uint8_t>(len);
    memcpy(rec + 1, code, static_cast<size_t>(len));
    return writeSpan(fd::BarCode_Addr, rec, static_cast<size_t>(len) + 1, "<BarCode> unable to open %s\n",
                     "<BarCode> write mac checksum to %s failed\n")
               ? 1
               : 0;
}

constexpr uint8_t kBarcodeReadMax = 30;

int BarcodeGet(char* out) {
    uint8_t n = 0;
    if (!readSpan(fd::BarCode_Addr, &n, 1, "<BarCode> unable to open %s\n",
                  "<BarCode> write hdcp key data to cardblkinand14 failed!\n"))
        return -1;
    // Up to 30 characters are read: the factory data library stores that many, and every stored
    // barcode must read back here (this side still writes at most 29).
    if (n == 0 || n > kBarcodeReadMax) {
        ZLOGE("<BarCode> SN datalength = %d error\n", n);
        return -1;
    }
    if (!readSpan(fd::BarCode_Addr + 1, out, n, "<BarCode> unable to open %s\n",
                  "<BarCode> write hdcp key data to cardblkinand14 failed!\n"))
        return -1;
    return n;
}

int eepromWrite(int offset, int len, const unsigned char* data) {
    // Every byte asked for, inside the common-data area, or nothing.
    if (data == nullptr || !fd::inCommonArea(offset, len)) {
        ZLOGE("<Data> eeprom_write add:0x%x len:%d outside the common area\n", offset, len);
        return 0;
    }
    return writeSpan(fd::CommonData_Addr + static_cast<unsigned>(offset), data, static_cast<size_t>(len),
                     "<Data> unable to open %s\n", "<Data> write mac checksum to %s failed\n")
               ? 1
               : 0;
}

int eepromRead(int offset, int len, unsigned char* out) {
    ZLOGE("<Data> eeprom_read add:0x%x\n", offset);
    if (out == nullptr || !fd::inCommonArea(offset, len)) return -1;
    return readSpan(fd::CommonData_Addr + static_cast<unsigned>(offset), out, static_cast<size_t>(len),
                    "<Data> unable to open %s\n", "<Data> read hdcp key data to cardblkinand14 failed!\n")
               ? 1
               : -1;
}

int kaz_fac_data_write(int type, const unsigned char* data, int len) {
    const fd::KazRecordLayout* rec = fd::kazRecordLayout(type);
    if (rec == nullptr || len <= 0) return 0;
    ZLOGE("kazfacdatawrite type=%d", type);
    ZLOGE("action=%s", rec->name);
    uint8_t buf[fd::kKazRecordImageMax];
    unsigned n = fd::kazRecordImage(*rec, data, static_cast<unsigned>(len), buf);
    return eepromWrite(static_cast<int>(rec->lenOffset), static_cast<int>(n), buf);
}

int kaz_fac_data_read(int type, unsigned char* out, int* len) {
    const fd::KazRecordLayout* rec = fd::kazRecordLayout(type);
    if (rec == nullptr) return 0;
    unsigned char stored = 0;
    if (eepromRead(static_cast<int>(rec->lenOffset), 1, &stored) != 1) return 0;
    if (stored == fd::kCommonEmptyLen) return 0;
    int n = std::min(static_cast<int>(stored), static_cast<int>(rec->maxLen));
    if (n > 0 && eepromRead(static_cast<int>(rec->dataOffset), n, out) != 1) return 0;
    *len = n;
    return 1;
}

int BurnCustomerDataByValue(int type, unsigned char* data, int len, int /*id*/) {
    if (type != EN_CUS_1_TYPE) return 0;
    return kaz_fac_data_write(fd::KAZ_DeviceID, data, len);
}

int GetDeviceID4FactoryData(unsigned char* out, int* len) {
    unsigned char buf[64];
    int n = 0;
    if (kaz_fac_data_read(fd::KAZ_DeviceID, buf, &n) != 1 || n == 0) return 0;
    memcpy(out, buf, static_cast<size_t>(n));
    *len = n;
    return 1;
}

int SetMMode4FactoryData(int value) {
    unsigned char v = static_cast<unsigned char>(value);
    int rel = kaz_fac_data_write(fd::KAZ_MMode, &v, 1);
    ZLOGE("<HDCP> SetMMode4FactoryData val=%d, rel=%d\n", value, rel);
    return rel;
}

int GetCustomerDataID(int type) {
    ZLOGE("<HDCP> GetCustomerDataID type=%d\n", type);
    return 0;
}
