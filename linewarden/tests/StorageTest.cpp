// linewarden's storage operations over the partition: what lands where, and every refusal.
#include "DaemonFixture.h"

#include "linewarden/datactl_block.h"

using pc::Bytes;
namespace fd = factorydata;

class StorageTest : public DaemonTest {};

TEST_F(StorageTest, MacRecordIsWrittenAtItsOffset) {
    makePartition();
    EXPECT_EQ(BurnMACAddress("001122334455"), 1);
    EXPECT_EQ(partition(fd::MAC_Addr, 15),
              (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01, 0xFF}));
    unsigned char out[6] = {};
    EXPECT_EQ(GetMACAddress(out), 1);
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
    // Parsing stops at the end of the text; the bytes not reached stay 0.
    EXPECT_EQ(BurnMACAddress("A1b2"), 1);
    EXPECT_EQ(partition(fd::MAC_Addr, 7), (Bytes{0xA1, 0xB2, 0, 0, 0, 0, 0xAD}));
}

TEST_F(StorageTest, StoredMacRecordsThatAreReportedAsErrors) {
    makePartition();
    struct Case {
        const char* what;
        Bytes record;
        Bytes out;
    };
    const Case cases[] = {
        {"zeros", Bytes(7, 0), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"erased", Bytes(7, 0xFF), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"check byte", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1}},
        {"marker", {0xA0, 0xB0, 0xC0, 0x33, 0x44, 0x55, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF3}},
    };
    for (const auto& c : cases) {
        setPartition(fd::MAC_Addr, c.record);
        unsigned char out[6] = {};
        EXPECT_EQ(GetMACAddress(out), 0) << c.what;
        EXPECT_EQ(Bytes(out, out + 6), c.out) << c.what;
    }
}

TEST_F(StorageTest, MissingPartition) {
    unsigned char out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(GetMACAddress(out), 0);
    EXPECT_EQ(Bytes(out, out + 6), Bytes(6, 9));
    EXPECT_EQ(BurnMACAddress("001122334455"), 0);
    Bytes key(512, 0x42);
    EXPECT_EQ(BurnHDCPKeyByValue(HDCP1X, key.data(), 512, 1), 0);
    EXPECT_EQ(GetHDCPID(HDCP1X), 0);
    EXPECT_EQ(GetCIKeyID(), 0);
    char code[32];
    EXPECT_EQ(BarcodeGet(code), -1);
    EXPECT_EQ(BarcodeSave("A", 1), 0);
    EXPECT_EQ(kaz_fac_data_write(fd::KAZ_DeviceID, key.data(), 4), 0);
    EXPECT_FALSE(std::filesystem::exists(fd::partitionPath()));
}

TEST_F(StorageTest, FailedWritesAreReportedAsFailed) {
    // A partition on which every write fails (reads give zeros).
    std::filesystem::create_directories(std::filesystem::path(fd::partitionPath()).parent_path());
    std::filesystem::create_symlink("/dev/full", fd::partitionPath());
    Bytes key(512, 0x42);
    EXPECT_EQ(BurnHDCPKeyByValue(HDCP1X, key.data(), 512, 1), 0);
    EXPECT_EQ(BurnCIKeyByValue(key.data(), 512, 1), 0);
    EXPECT_EQ(BurnMACAddress("001122334455"), 0);
    EXPECT_EQ(BarcodeSave("ABC", 3), 0);
    EXPECT_EQ(kaz_fac_data_write(fd::KAZ_SerialNumber, key.data(), 10), 0);
    EXPECT_EQ(SetMMode4FactoryData(1), 0);
    EXPECT_EQ(BurnCustomerDataByValue(5, key.data(), 10, 0), 0);
}

TEST_F(StorageTest, HdcpKeyRules) {
    makePartition();
    struct Case {
        const char* what;
        int type;
        Bytes key;
        int result;
    };
    const Case cases[] = {
        {"1.x of 511", HDCP1X, Bytes(511, 0x42), 0},
        {"1.x of 513", HDCP1X, Bytes(513, 0x42), 0},
        {"1.x all 0xFF", HDCP1X, Bytes(512, 0xFF), 0},
        {"1.x all zero", HDCP1X, Bytes(512, 0x00), 0},
        {"2.x of 1010", HDCP2X, Bytes(1010, 0x42), 0},
        {"type 2", 2, Bytes(512, 0x42), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BurnHDCPKeyByValue(c.type, const_cast<uint8_t*>(c.key.data()), static_cast<int>(c.key.size()), 1),
                  c.result)
            << c.what;
        EXPECT_EQ(partition(fd::HDCP_Addr, 1024), Bytes(1024, 0xFF)) << c.what;
        EXPECT_EQ(partition(fd::HDCP2X_Addr, 2048), Bytes(2048, 0xFF)) << c.what;
    }
    Bytes key(1044, 0x01);
    EXPECT_EQ(GetHDCPID(HDCP2X), 0);  // erased: no key, id 0
    EXPECT_EQ(BurnHDCPKeyByValue(HDCP2X, key.data(), 1044, -7), 1);
    EXPECT_EQ(partition(fd::HDCP2X_CRC_Addr, 2), (Bytes{0xEC, 0xFB}));  // 0x10000 - 1044
    EXPECT_EQ(partition(fd::HDCP2X_ID_Addr, 10), Bytes({'-', '0', '0', '0', '0', '0', '0', '0', '0', '7'}));
    EXPECT_EQ(GetHDCPID(HDCP2X), -7);
    // An id whose text does not fit the slot is refused before anything is written.
    Bytes k1(512, 0x10);
    EXPECT_EQ(BurnHDCPKeyByValue(HDCP1X, k1.data(), 512, -1000000000), 0);
    EXPECT_EQ(partition(fd::HDCP_Addr, 512), Bytes(512, 0xFF));
}

TEST_F(StorageTest, CIPlusKeyRules) {
    makePartition();
    Bytes big(5633, 1), zero(100, 0);
    EXPECT_EQ(BurnCIKeyByValue(big.data(), 5633, 1), 0);
    EXPECT_EQ(BurnCIKeyByValue(zero.data(), 100, 1), 0);
    EXPECT_EQ(BurnCIKeyByValue(big.data(), 0, 1), 0);
    EXPECT_EQ(partition(fd::CIPlusKey_Addr, 6144), Bytes(6144, 0xFF));
    Bytes max(5632, 2);
    EXPECT_EQ(BurnCIKeyByValue(max.data(), 5632, 12), 1);
    EXPECT_EQ(partition(fd::CIPlusKey_LEN_Addr, 2), (Bytes{0x00, 0x16}));
    EXPECT_EQ(partition(fd::CIPlusKey_CRC_Addr, 2), (Bytes{0x00, 0xD4}));  // 0x10000 - 11264 = 0xD400
    EXPECT_EQ(GetCIKeyID(), 12);
}

TEST_F(StorageTest, BarcodeRecords) {
    makePartition();
    std::string code29(29, 'Z');
    EXPECT_EQ(BarcodeSave(code29.c_str(), 29), 1);
    char out[64] = {};
    EXPECT_EQ(BarcodeGet(out), 29);
    EXPECT_EQ(std::string(out, 29), code29);
    EXPECT_EQ(BarcodeSave(std::string(30, 'Y').c_str(), 30), 0);
    EXPECT_EQ(partition(fd::BarCode_Addr, 1), Bytes{29});
    // A 30-character record (the factory data library writes those) reads back; 31 and an erased
    // record are refused.
    std::string code30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    setPartition(fd::BarCode_Addr, pc::cat({30}, Bytes(code30.begin(), code30.end())));
    EXPECT_EQ(BarcodeGet(out), 30);
    EXPECT_EQ(std::string(out, 30), code30);
    setPartition(fd::BarCode_Addr, {31});
    EXPECT_EQ(BarcodeGet(out), -1);
    setPartition(fd::BarCode_Addr, {0xFF});
    EXPECT_EQ(BarcodeGet(out), -1);
}

TEST_F(StorageTest, CommonDataRecordsStayInTheirArea) {
    makePartition();
    Bytes data(50, 'x');
    EXPECT_EQ(kaz_fac_data_write(fd::KAZ_DeviceID, data.data(), 50), 1);
    EXPECT_EQ(partition(fd::CommonData_Addr + 30, 42), pc::cat(pc::cat({40}, Bytes(40, 'x')), {0xFF}));
    unsigned char out[64] = {};
    int len = -1;
    EXPECT_EQ(kaz_fac_data_read(fd::KAZ_DeviceID, out, &len), 1);
    EXPECT_EQ(len, 40);
    EXPECT_EQ(kaz_fac_data_write(8, data.data(), 1), 0);
    EXPECT_EQ(kaz_fac_data_write(fd::KAZ_MMode, data.data(), 0), 0);
    int keep = 99;
    EXPECT_EQ(kaz_fac_data_read(fd::KAZ_SerialNumber, out, &keep), 0);  // erased record
    EXPECT_EQ(keep, 99);
    EXPECT_EQ(GetDeviceID4FactoryData(out, &keep), 1);
    EXPECT_EQ(keep, 40);

    // A stored length above the record's size copies (and reports) only the record's size.
    setPartition(fd::CommonData_Addr + 27, {0x30});
    EXPECT_EQ(kaz_fac_data_read(fd::KAZ_ProjID, out, &len), 1);
    EXPECT_EQ(len, 1);

    // Raw accesses never leave the 512-byte area.
    EXPECT_EQ(eepromWrite(510, 3, data.data()), 0);
    EXPECT_EQ(eepromWrite(-1, 1, data.data()), 0);
    EXPECT_EQ(eepromRead(0, 513, out), -1);
    EXPECT_EQ(eepromRead(500, 13, out), -1);
    EXPECT_EQ(partition(fd::CommonData_Addr + 510, 4), Bytes(4, 0xFF));
    EXPECT_EQ(eepromWrite(509, 3, data.data()), 1);
    EXPECT_EQ(eepromRead(509, 3, out), 1);
    EXPECT_EQ(SetMMode4FactoryData(1), 1);
    EXPECT_EQ(partition(fd::CommonData_Addr + 120, 2), (Bytes{1, 1}));
}

// A raw write stores every byte asked for or nothing: never the low 8 bits of the count.
TEST_F(StorageTest, CommonDataWritesAreWholeOrRefused) {
    makePartition();
    Bytes data(600);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 3 + 1);
    struct Case { int offset; int len; int want; } cases[] = {
        {0, 300, 1}, {0, 512, 1}, {256, 256, 1}, {0, 513, 0}, {1, 511, 1}, {2, 511, 0}, {0x7FFFFFFF, 1, 0},
        {1, 0x7FFFFFFF, 0}, {0, -1, 0},
    };
    for (const auto& c : cases) {
        makePartition();
        Bytes before = partition(fd::CommonData_Addr, fd::kCommonDataLen);
        EXPECT_EQ(eepromWrite(c.offset, c.len, data.data()), c.want) << c.offset << "+" << c.len;
        Bytes want = before;
        if (c.want == 1) std::copy(data.begin(), data.begin() + c.len, want.begin() + c.offset);
        EXPECT_EQ(partition(fd::CommonData_Addr, fd::kCommonDataLen), want) << c.offset << "+" << c.len;
    }
}
