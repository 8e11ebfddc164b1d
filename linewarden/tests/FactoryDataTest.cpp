// Layout, sums and access discipline of the factory-data partition.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "PartitionFile.h"
#include "PcPeer.h"
#include "factorydata/Checksum.h"
#include "factorydata/Layout.h"
#include "factorydata/Partition.h"
#include "factorydata/Records.h"
#include "testing/BoardRoot.h"

using namespace factorydata;

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

// The PC peer's bit-at-a-time CRC, written from the polynomial, checks the nibble table.
TEST(FactoryDataSums, CrcVectors) {
    struct Case {
        std::vector<uint8_t> data;
        uint16_t crc;
    };
    const Case cases[] = {
        {bytes("123456789"), 0x31C3},
        {bytes(""), 0x0000},
        {bytes("A"), 0x58E5},
        {{0x00}, 0x0000},
        {{0xFF, 0xFF}, 0x1D0F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZELK_AT_CalCRC(c.data.data(), static_cast<int>(c.data.size())), c.crc)
            << std::string(c.data.begin(), c.data.end());
        EXPECT_EQ(pc::crc16(c.data), c.crc);
    }
    EXPECT_EQ(ZELK_AT_CalCRC(nullptr, -3), 0);
}

TEST(FactoryDataSums, CrcMatchesBitwiseReferenceOnKeySizes) {
    std::mt19937 rng(7);
    for (size_t len : {1u, 241u, 512u, 1010u, 1044u, 6144u}) {
        std::vector<uint8_t> data(len);
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        EXPECT_EQ(ZELK_AT_CalCRC(data.data(), static_cast<int>(len)), pc::crc16(data)) << len;
    }
}

TEST(FactoryDataSums, CheckSumIsTwosComplementOfByteSum) {
    struct Case {
        std::vector<uint8_t> data;
        uint16_t sum;
    };
    const Case cases[] = {
        {{0x01, 0x02, 0x03}, 0xFFFA},
        {{}, 0x0000},
        {std::vector<uint8_t>(512, 0xFF), 0x0200},   // 512 * 255 = 0x1FE00
        {std::vector<uint8_t>(300, 0xFF), 0xD52C},   // wraps past 16 bits: 76500 = 0x12AD4
    };
    for (const auto& c : cases) {
        uint16_t s = ZELK_AT_CheckSum(c.data.data(), static_cast<unsigned>(c.data.size()));
        EXPECT_EQ(s, c.sum) << c.data.size();
        unsigned total = s;
        for (uint8_t b : c.data) total += b;
        EXPECT_EQ(total & 0xFFFF, 0u);
    }
}

TEST(FactoryDataRecords, MacRecordAndCheckByte) {
    const uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    uint8_t rec[kMacRecordLen];
    encodeMacRecord(mac, rec);
    const uint8_t want[kMacRecordLen] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01,
                                         0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01};
    EXPECT_EQ(0, memcmp(rec, want, sizeof(want)));
}

TEST(FactoryDataRecords, MacDecodeTable) {
    struct Case {
        const char* what;
        uint8_t rec[7];
        MacState state;
        uint8_t out[6];
    };
    const Case cases[] = {
        {"valid", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01}, MacState::Valid, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"all zero", {0, 0, 0, 0, 0, 0, 0}, MacState::Empty, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"erased", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, MacState::Empty, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"bad check", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02}, MacState::BadCheck, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1}},
        {"unknown marker", {0xA0, 0xB0, 0xC0, 0x01, 0x02, 0x03, 0x00}, MacState::Unknown, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF3}},
        // Zero is a legal check byte when the address sums to 0 mod 256.
        {"check byte zero", {0x80, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00}, MacState::Valid, {0x80, 0x80, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        uint8_t out[6] = {};
        EXPECT_EQ(decodeMacRecord(c.rec, out), c.state) << c.what;
        EXPECT_EQ(0, memcmp(out, c.out, 6)) << c.what;
    }
}

TEST(FactoryDataRecords, IdTextTable) {
    struct Case {
        int32_t id;
        const char* text;
    };
    const Case cases[] = {
        {42, "0000000042"},
        {0, "0000000000"},
        {-1, "-000000001"},
        {2147483647, "2147483647"},
        {-999999999, "-999999999"},
    };
    for (const auto& c : cases) {
        char text[kIdLen];
        ASSERT_TRUE(encodeId(c.id, text)) << c.id;
        EXPECT_EQ(std::string(text, kIdLen), c.text);
        EXPECT_EQ(decodeId(text), c.id);
    }
    char untouched[kIdLen];
    memset(untouched, 'x', sizeof(untouched));
    EXPECT_FALSE(encodeId(-1000000000, untouched));
    EXPECT_FALSE(encodeId(INT32_MIN, untouched));
    EXPECT_EQ(std::string(untouched, kIdLen), "xxxxxxxxxx");
}

TEST(FactoryDataRecords, IdSlotsThatAreNotNumbers) {
    struct Case {
        const char* slot;
        int64_t value;
    };
    const Case cases[] = {
        {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 0},
        {"12ab567890", 12},
        {"ab12567890", 0},
        {"9999999999", 9999999999LL},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeId(c.slot), c.value) << c.slot;
}

TEST(FactoryDataLayout, RegionsTileThePartition) {
    const unsigned starts[] = {INIT_Addr, MAC_Addr, HDCP_Addr, HDCP_CRC_Addr, HDCP_ID_Addr, BarCode_Addr,
                               CommonData_Addr, HDCP2X_Addr, HDCP2X_CRC_Addr, HDCP2X_ID_Addr, CIPlusKey_Addr,
                               CIPlusKey_CRC_Addr, CIPlusKey_LEN_Addr, CIPlusKey_ID_Addr};
    const unsigned ends[] = {INIT_Addr_END, MAC_Addr_END, HDCP_Addr_END, HDCP_CRC_Addr_END, HDCP_ID_Addr_END,
                             BarCode_Addr_END, CommonData_Addr_END, HDCP2X_Addr_END, HDCP2X_CRC_Addr_END,
                             HDCP2X_ID_Addr_END, CIPlusKey_Addr_END, CIPlusKey_CRC_Addr_END,
                             CIPlusKey_LEN_Addr_END, CIPlusKey_ID_Addr_END};
    unsigned next = 0;
    for (size_t i = 0; i < std::size(starts); ++i) {
        EXPECT_EQ(starts[i], next) << i;
        EXPECT_GE(ends[i], starts[i]);
        next = ends[i] + 1;
    }
    EXPECT_EQ(next, kUsedSize);
    // Each record fits its region.
    EXPECT_LE(MAC_Addr + kMacRecordLen - 1, MAC_Addr_END);
    EXPECT_EQ(HDCP_Addr + kHdcp1xKeyLen - 1, HDCP_Addr_END);
    EXPECT_LE(HDCP2X_Addr + kHdcp2xKeyLen - 1, HDCP2X_Addr_END);
    EXPECT_EQ(CIPlusKey_Addr + kCIPlusKeyMax - 1, CIPlusKey_Addr_END);
    EXPECT_LE(HDCP_ID_Addr + kIdLen - 1, HDCP_ID_Addr_END);
    EXPECT_LE(CIPlusKey_ID_Addr + kIdLen - 1, CIPlusKey_ID_Addr_END);
    EXPECT_EQ(kCommonDataLen, 512u);
}

TEST(FactoryDataLayout, CommonRecordsTable) {
    struct Case {
        int type;
        unsigned len, data, max;
        const char* name;
    };
    const Case cases[] = {
        {KAZ_SerialNumber, 0, 1, 25, "KAZ_SerialNumber"}, {KAZ_ProjID, 27, 28, 1, "KAZ_ProjID"},
        {KAZ_DeviceID, 30, 31, 40, "KAZ_DeviceID"},       {KAZ_RecoveryStep, 117, 118, 1, "KAZ_RecoveryStep"},
        {KAZ_WBData_Cool, 72, 73, 13, "KAZ_WBData_Cool"}, {KAZ_WBData_Nature, 87, 88, 13, "KAZ_WBData_Nature"},
        {KAZ_WBData_Warm, 102, 103, 13, "KAZ_WBData_Warm"}, {KAZ_MMode, 120, 121, 1, "KAZ_MMode"},
    };
    std::vector<bool> used(kCommonDataLen, false);
    for (const auto& c : cases) {
        const KazRecordLayout* r = kazRecordLayout(c.type);
        ASSERT_NE(r, nullptr) << c.type;
        EXPECT_EQ(r->lenOffset, c.len);
        EXPECT_EQ(r->dataOffset, c.data);
        EXPECT_EQ(r->maxLen, c.max);
        EXPECT_STREQ(r->name, c.name);
        // Records never overlap one another.
        for (unsigned b = r->lenOffset; b < r->dataOffset + r->maxLen; ++b) {
            ASSERT_LT(b, kCommonDataLen);
            EXPECT_FALSE(used[b]) << c.name << " byte " << b;
            used[b] = true;
        }
    }
    EXPECT_EQ(kazRecordLayout(-1), nullptr);
    EXPECT_EQ(kazRecordLayout(8), nullptr);
}

class PartitionAccess : public ::testing::Test {
protected:
    void makePartition(size_t size, uint8_t fill = 0xFF) { partition_file::create(partitionPath(), size, fill); }
    std::vector<uint8_t> content() {
        std::ifstream f(partitionPath(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    testing_support::ScopedBoardRoot root;
};

TEST_F(PartitionAccess, PathLiesUnderBoardRoot) {
    EXPECT_EQ(partitionPath(), root.path() + "/dev/block/platform/halvo_mci.0/by-name/factorydata");
}

TEST_F(PartitionAccess, MissingPartitionIsNeverCreated) {
    uint8_t buf[4] = {};
    EXPECT_EQ(readAt(MAC_Addr, buf, sizeof(buf)).status, IoStatus::OpenFailed);
    EXPECT_EQ(writeAt(MAC_Addr, buf, sizeof(buf)).status, IoStatus::OpenFailed);
    EXPECT_FALSE(std::filesystem::exists(partitionPath()));
}

TEST_F(PartitionAccess, WriteLandsAtOffsetAndKeepsTheRest) {
    makePartition(kUsedSize + 100);
    const uint8_t rec[3] = {1, 2, 3};
    IoResult w = writeAt(BarCode_Addr, rec, sizeof(rec));
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(w.count, 3u);
    std::vector<uint8_t> all = content();
    ASSERT_EQ(all.size(), kUsedSize + 100u);  // never truncated
    EXPECT_EQ(all[BarCode_Addr - 1], 0xFF);
    EXPECT_EQ(all[BarCode_Addr], 1);
    EXPECT_EQ(all[BarCode_Addr + 2], 3);
    EXPECT_EQ(all[BarCode_Addr + 3], 0xFF);
    uint8_t back[3] = {};
    IoResult r = readAt(BarCode_Addr, back, sizeof(back));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(0, memcmp(back, rec, 3));
}

TEST_F(PartitionAccess, ShortPartitionReportsBytesReallyRead) {
    makePartition(CIPlusKey_Addr + 10, 0x5A);
    std::vector<uint8_t> buf(100, 0);
    IoResult r = readAt(CIPlusKey_Addr, buf.data(), buf.size());
    EXPECT_EQ(r.status, IoStatus::ShortTransfer);
    EXPECT_EQ(r.count, 10u);
    EXPECT_EQ(buf[9], 0x5A);
    EXPECT_EQ(buf[10], 0);
}

TEST_F(PartitionAccess, SpansOutsideTheUsedAreaAreRefused) {
    makePartition(kUsedSize * 2);
    uint8_t buf[8] = {};
    EXPECT_EQ(readAt(kUsedSize - 4, buf, 8).status, IoStatus::OutOfRange);
    EXPECT_EQ(writeAt(kUsedSize, buf, 1).status, IoStatus::OutOfRange);
    EXPECT_EQ(writeAt(0xFFFFFFFFu, buf, 2).status, IoStatus::OutOfRange);
    EXPECT_TRUE(readAt(kUsedSize - 8, buf, 8).ok());
    std::vector<uint8_t> all = content();
    EXPECT_EQ(all[kUsedSize], 0xFF);
}

TEST_F(PartitionAccess, ReadOnlyPartitionFailsToOpen) {
    if (geteuid() == 0) GTEST_SKIP() << "root opens read-only files for writing";
    makePartition(kUsedSize);
    chmod(partitionPath().c_str(), 0444);
    uint8_t b = 0;
    EXPECT_EQ(writeAt(MAC_Addr, &b, 1).status, IoStatus::OpenFailed);
}
