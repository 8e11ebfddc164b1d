// Storage rules of libprovstore against a partition image file in a fresh board root.
#include <gtest/gtest.h>
#include <jni.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "factorydata/Layout.h"
#include "host/PropertyStore.h"
#include "provstore/ProvStore.h"
#include "testing/BoardRoot.h"
#include "testing/FullDisk.h"
#include "testing/Capture.h"

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testing_support::readFile;

namespace {

// The Android log prints on standard error on the host.
using LogCapture = testing_support::StderrCapture;

// A board root with an erased (all 0xFF) partition image.
class Partition : public ::testing::Test {
protected:
    void SetUp() override {
        path = root / factorydata::kPartitionPath;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << std::string(factorydata::kUsedSize, '\xFF');
    }
    Bytes image() const {
        std::string s = readFile(path);
        return Bytes(s.begin(), s.end());
    }
    Bytes at(unsigned offset, unsigned len) const {
        Bytes all = image();
        return Bytes(all.begin() + offset, all.begin() + offset + len);
    }
    void put(unsigned offset, const Bytes& b) const {
        int fd = open(path.c_str(), O_WRONLY);
        ASSERT_EQ(pwrite(fd, b.data(), b.size(), offset), static_cast<ssize_t>(b.size()));
        close(fd);
    }
    std::string text(unsigned offset, unsigned len) const {
        Bytes b = at(offset, len);
        return std::string(b.begin(), b.end());
    }
    void writeFile(const std::string& boardPath, const Bytes& b) const {
        fs::create_directories(fs::path(root / boardPath).parent_path());
        std::ofstream out(root / boardPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    testing_support::ScopedBoardRoot root;
    std::string path;
};

// A 512-byte HDCP 1.x key whose selection vector holds `ones` one bits, with its embedded sum.
Bytes hdcpKey(int ones, bool goodSum = true) {
    Bytes key(512);
    for (int i = 0; i < 5; ++i) {
        int bits = std::min(8, std::max(0, ones - 8 * i));
        key[i] = static_cast<unsigned char>((1u << bits) - 1);
    }
    for (unsigned i = 5; i < 320; ++i) key[i] = static_cast<unsigned char>(i * 7);
    for (unsigned i = 322; i < 512; ++i) key[i] = static_cast<unsigned char>(i);
    unsigned sum = 0;
    for (unsigned i = 0; i < 320; ++i) sum += key[i];
    unsigned expected = (0x10000u - (sum % 65535u)) % 65535u;
    if (!goodSum) expected ^= 1;
    key[320] = static_cast<unsigned char>(expected & 0xFF);
    key[321] = static_cast<unsigned char>(expected >> 8);
    return key;
}

Bytes ciKey(size_t len) {
    Bytes k(len);
    for (size_t i = 0; i < len; ++i) k[i] = static_cast<unsigned char>(i * 13 + 1);
    return k;
}

}  // namespace

TEST(Sums, Values) {
    unsigned char three[] = {1, 2, 3};
    unsigned char digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(ZELK_AT_CheckSum(three, 3), 0xFFFA);
    EXPECT_EQ(ZELK_AT_CalCheckSum(0, three, 3), 0xFFFA);
    EXPECT_EQ(ZELK_AT_CalCheckSum(1, digits, 9), 0x31C3);
    EXPECT_EQ(ZELK_AT_CalCheckSum(2, digits, 9), 0);
    unsigned char zeros[4] = {}, full[4] = {0xFF, 0xFF, 0xFF, 0xFF}, mixed[4] = {0, 0xFF, 0, 0};
    EXPECT_EQ(isAllDataNullOrFull(zeros, 4), 1);
    EXPECT_EQ(isAllDataNullOrFull(full, 4), 1);
    EXPECT_EQ(isAllDataNullOrFull(mixed, 4), 0);
    EXPECT_EQ(isAllDataNull(zeros, 4), 1);
    EXPECT_EQ(isAllDataNull(full, 4), 0);
    EXPECT_EQ(KSVCount(0xB5), 5);
    EXPECT_EQ(KSVBITOneCount(0xFF), 8);
}

TEST_F(Partition, Hdcp1xBurnRules) {
    Bytes good = hdcpKey(20);
    Bytes shorter(good.begin(), good.end() - 1), longer = good;
    longer.push_back(0);
    struct Case {
        const char* what;
        int type;
        Bytes key;
        int id;
        int want;
        bool writes;
    } cases[] = {
        {"20 one bits, good sum", 0, hdcpKey(20), 42, 1, true},
        {"19 one bits", 0, hdcpKey(19), 42, 0, false},
        {"21 one bits", 0, hdcpKey(21), 42, 0, false},
        {"wrong embedded sum", 0, hdcpKey(20, false), 42, 0, false},
        {"all zero", 0, Bytes(512, 0), 42, 0, false},
        {"511 bytes", 0, shorter, 42, 0, false},
        {"513 bytes", 0, longer, 42, 0, false},
        {"id too long for its field", 0, hdcpKey(20), -1000000000, 0, false},
        // No 2.x record takes it: refused, never reported as stored.
        {"2.x key of 1016 bytes", 1, Bytes(1016, 0x5A), 42, 0, false},
        {"2.x key of 1044 bytes", 1, Bytes(1044, 0x5A), 42, 0, false},
        {"unknown type", 2, hdcpKey(20), 42, 0, false},
    };
    for (auto& c : cases) {
        SetUp();
        Bytes before = image();
        EXPECT_EQ(BurnHDCPKeyByValue(c.type, c.key.data(), static_cast<int>(c.key.size()), c.id), c.want) << c.what;
        if (!c.writes) {
            EXPECT_EQ(image(), before) << c.what;
            continue;
        }
        EXPECT_EQ(at(1024, 512), c.key) << c.what;
        EXPECT_EQ(text(1539, 10), "0000000042") << c.what;
        EXPECT_EQ(at(1536, 3), Bytes(3, 0xFF)) << "the checksum slot keeps its content";
    }
}

TEST_F(Partition, Hdcp1xQueries) {
    unsigned char ksv[5] = {9, 9, 9, 9, 9};
    // Erased partition: no key.
    EXPECT_EQ(GetHDCPID(0), 0);
    EXPECT_EQ(HdcpisNull(0), 0);
    EXPECT_EQ(GetHDCPKSV(0, ksv), 1);
    EXPECT_EQ(Bytes(ksv, ksv + 5), Bytes(5, 0xFF));

    Bytes key = hdcpKey(20);
    ASSERT_EQ(BurnHDCPKeyByValue(0, key.data(), 512, -123), 1);
    EXPECT_EQ(text(1539, 10), "-000000123");
    EXPECT_EQ(GetHDCPID(0), -123);
    EXPECT_EQ(HdcpisNull(0), 1);
    EXPECT_EQ(GetHDCPKSV(0, ksv), 1);
    EXPECT_EQ(Bytes(ksv, ksv + 5), Bytes(key.begin(), key.begin() + 5));

    // 2.x keys are not stored here; other types are unknown.
    unsigned char untouched[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(GetHDCPKSV(1, untouched), 1);
    EXPECT_EQ(Bytes(untouched, untouched + 5), Bytes(5, 7));
    EXPECT_EQ(GetHDCPID(1), 0);
    EXPECT_EQ(HdcpisNull(1), 0);
    EXPECT_EQ(HdcpisNull(2), 0);
    EXPECT_EQ(GetHDCPKSV(2, untouched), 0);

    // A stored vector with 19 one bits is no valid key.
    put(1024, Bytes{0xFF, 0xFF, 0x7F, 0x00, 0x00});
    EXPECT_EQ(HdcpisNull(0), 0);

    EXPECT_EQ(CleanHDCPKey(0), 1);
    EXPECT_EQ(at(1024, 512), Bytes(512, 0));
    EXPECT_EQ(at(1539, 10), Bytes(10, 0));
    EXPECT_EQ(HdcpisNull(0), 0);
    EXPECT_EQ(GetHDCPID(0), 0);
    EXPECT_EQ(CleanHDCPKey(3), 0);
}

// A 2.x key is neither stored nor erased here: its clean says so (0 and a log line) and leaves
// the partition, the 2.x record included, as it was.
TEST_F(Partition, Hdcp2xCleanIsNotReportedAsDone) {
    put(3072, Bytes(1044, 0x5A));
    const Bytes before = image();
    LogCapture log(root / "/log.txt");
    EXPECT_EQ(CleanHDCPKey(1), 0);
    EXPECT_NE(log.text().find("<HDCP> HDCP2.x key not cleaned: no record takes it\n"), std::string::npos);
    EXPECT_EQ(image(), before);
}

TEST_F(Partition, Hdcp1xBurnByPath) {
    Bytes key = hdcpKey(19);  // no vector or sum test on this road
    writeFile("/data/keys/qrnHDCPkey0123456789.bin", key);
    writeFile("/data/keys/plainkey.bin", key);
    writeFile("/data/keys/qrnHDCPkeyshort.bin", Bytes(511, 1));
    writeFile("/data/qrnHDCPkey7", key);
    struct Case { const char* what; int type; const char* path; int want; } cases[] = {
        {"no marker", 0, "/data/keys/plainkey.bin", 0},
        {"wrong size", 0, "/data/keys/qrnHDCPkeyshort.bin", 0},
        {"missing file", 0, "/data/keys/qrnHDCPkeynone.bin", 0},
        {"unknown type", 4, "/data/keys/qrnHDCPkey0123456789.bin", 0},
    };
    Bytes before = image();
    for (const auto& c : cases) EXPECT_EQ(BurnHDCPKeyByPath(c.type, c.path), c.want) << c.what;
    EXPECT_EQ(BurnHDCPKeyByPath(1, "/data/keys/qrnHDCPkey0123456789.bin"), 0);
    EXPECT_EQ(image(), before);

    ASSERT_EQ(BurnHDCPKeyByPath(0, "/data/keys/qrnHDCPkey0123456789.bin"), 1);
    EXPECT_EQ(at(1024, 512), key);
    EXPECT_EQ(text(1539, 10), "CPkey01234");
    // Past the end of the path the id is zero bytes.
    ASSERT_EQ(BurnHDCPKeyByPath(0, "/data/qrnHDCPkey7"), 1);
    EXPECT_EQ(text(1539, 10), std::string("CPkey7\0\0\0\0", 10));
}

TEST_F(Partition, MacRecords) {
    ASSERT_EQ(BurnMACAddress("001122334455"), 1);
    EXPECT_EQ(at(512, 14), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01}));
    unsigned char mac[6];
    EXPECT_EQ(GetMACAddress(mac), 1);
    EXPECT_EQ(Bytes(mac, mac + 6), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));

    struct Case { const char* what; Bytes record; int want; Bytes out; } cases[] = {
        {"erased", Bytes(7, 0xFF), 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"zeros", Bytes(7, 0x00), 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}},
        {"unknown marker", {0xA0, 0xB0, 0xC0, 1, 2, 3, 0}, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF3}},
        {"bad check byte", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02}, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1}},
        {"valid", {0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0xFD}, 1, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}},
    };
    for (const auto& c : cases) {
        put(512, c.record);
        EXPECT_EQ(GetMACAddress(mac), c.want) << c.what;
        EXPECT_EQ(Bytes(mac, mac + 6), c.out) << c.what;
    }

    EXPECT_EQ(CleanMACAddress(), 1);
    EXPECT_EQ(at(512, 14), Bytes(14, 0));

    writeFile("/data/mac.bin", {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01});
    writeFile("/data/mac5.bin", {0xDE, 0xAD, 0xBE, 0xEF, 0x00});
    EXPECT_EQ(BurnMACKeyByPath("/data/mac5.bin"), 0);
    EXPECT_EQ(at(512, 14), Bytes(14, 0));
    EXPECT_EQ(BurnMACKeyByPath("/data/mac.bin"), 1);
    EXPECT_EQ(GetMACAddress(mac), 1);
    EXPECT_EQ(Bytes(mac, mac + 6), (Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01}));

    int v[6] = {};
    EXPECT_EQ(GetMACAddressVal("00:1a:22:33:44:ff", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6);
    EXPECT_EQ(v[1], 0x1a);
    EXPECT_EQ(v[5], 0xff);
    EXPECT_EQ(GetMACAddressVal("00:1a", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 2);
    EXPECT_EQ(GetMACAddressVal(nullptr, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
}

TEST_F(Partition, Barcodes) {
    std::string thirty(30, 'B'), thirtyOne(31, 'C');
    char out[31];
    ASSERT_EQ(SaveBarcode(thirty.c_str(), 30), 1);
    EXPECT_EQ(at(2048, 1), Bytes{30});
    EXPECT_EQ(text(2049, 30), thirty);
    EXPECT_EQ(GetBarcode(out), 30);
    EXPECT_EQ(std::string(out), thirty);

    Bytes before = image();
    EXPECT_EQ(SaveBarcode(thirtyOne.c_str(), 31), 0);
    EXPECT_EQ(SaveBarcode("x", -1), 0);
    EXPECT_EQ(image(), before);

    EXPECT_EQ(cleanbarcode(), 1);
    EXPECT_EQ(at(2048, 31), Bytes(31, 0xFF));
    EXPECT_EQ(GetBarcode(out), -1);
    put(2048, {0});
    EXPECT_EQ(GetBarcode(out), -1);
    put(2048, {3, 'S', 'N', '1'});
    EXPECT_EQ(GetBarcode(out), 3);
    EXPECT_STREQ(out, "SN1");
}

TEST_F(Partition, CIPlusKey) {
    Bytes key = ciKey(100);
    ASSERT_EQ(BurnCIKeyByValue(key.data(), 100, 7), 1);
    EXPECT_EQ(at(5120, 100), key);
    EXPECT_EQ(text(10758, 10), "0000000007");
    EXPECT_EQ(at(10755, 2), (Bytes{100, 0}));
    unsigned sum = 0;
    for (unsigned char b : key) sum += b;
    uint16_t want = static_cast<uint16_t>(0x10000u - (sum & 0xFFFF));
    EXPECT_EQ(at(10752, 2), (Bytes{static_cast<unsigned char>(want & 0xFF), static_cast<unsigned char>(want >> 8)}));
    EXPECT_EQ(GetCIKeyID(), 7);
    EXPECT_EQ(CIKeyisNull(), 1);

    unsigned char head[10];
    EXPECT_EQ(GetCIPlusKSV(head), 1);
    EXPECT_EQ(Bytes(head, head + 10), Bytes(key.begin(), key.begin() + 10));

    // A changed key byte breaks the sum; a length past the key's room is a bad key.
    put(5120 + 50, {static_cast<unsigned char>(key[50] ^ 0x10)});
    EXPECT_EQ(CIKeyisNull(), 0);
    put(5120 + 50, {key[50]});
    EXPECT_EQ(CIKeyisNull(), 1);
    put(10755, {0x01, 0x16});  // 5633
    EXPECT_EQ(CIKeyisNull(), 0);
    put(10755, {0xFF, 0xFF});
    EXPECT_EQ(CIKeyisNull(), 0);

    EXPECT_EQ(CleanCIKey(), 1);
    EXPECT_EQ(at(5120, 6144), Bytes(6144, 0));
    EXPECT_EQ(CIKeyisNull(), 0);
    EXPECT_EQ(GetCIKeyID(), 0);
}

TEST_F(Partition, CIPlusKeyRefusals) {
    Bytes big = ciKey(5633), zero(64, 0), k = ciKey(16);
    struct Case { const char* what; unsigned char* key; int len; int id; } cases[] = {
        {"longer than the region", big.data(), 5633, 1},
        {"all zero", zero.data(), 64, 1},
        {"empty", k.data(), 0, 1},
        {"negative length", k.data(), -5, 1},
        {"id too long for its field", k.data(), 16, -1000000000},
        {"null key", nullptr, 16, 1},
    };
    Bytes before = image();
    for (const auto& c : cases) EXPECT_EQ(BurnCIKeyByValue(c.key, c.len, c.id), 0) << c.what;
    EXPECT_EQ(image(), before);
    EXPECT_EQ(BurnCIKeyByValue(big.data(), 5632, -999999999), 1);
    EXPECT_EQ(GetCIKeyID(), -999999999);
    EXPECT_EQ(CIKeyisNull(), 1);
}

TEST_F(Partition, CIPlusKeyBytesAreNotLogged) {
    Bytes key = {0xC3, 0x5A, 0x96, 0x3C, 0xA5, 0x69, 0x0F, 0xF0, 0x55, 0xAA, 1, 2, 3};
    LogCapture log(root / "/log.txt");
    ASSERT_EQ(BurnCIKeyByValue(key.data(), static_cast<int>(key.size()), 1), 1);
    unsigned char head[10];
    GetCIPlusKSV(head);
    CIKeyisNull();
    std::string text = log.text();
    EXPECT_NE(text.find("<CI+> GetCIPlusKSV"), std::string::npos);
    for (const char* b : {"0xc3", "0x5a", "0x96", "0x3c", "0xa5", "0x69", "0x0f", "0xf0", "0x55", "0xaa"})
        EXPECT_EQ(text.find(b), std::string::npos) << b;
}

TEST_F(Partition, CommonDataArea) {
    char data[300];
    for (int i = 0; i < 300; ++i) data[i] = static_cast<char>(i);
    // Every byte asked for is written, not the low 8 bits of the count.
    EXPECT_EQ(eepromWrite(100, 300, data), 1);
    EXPECT_EQ(at(2660, 300), Bytes(reinterpret_cast<unsigned char*>(data), reinterpret_cast<unsigned char*>(data) + 300));
    char back[300] = {};
    EXPECT_EQ(eepromRead(100, 300, back), 1);
    EXPECT_EQ(memcmp(back, data, 300), 0);

    Bytes before = image();
    struct Case { int offset; int len; int wantWrite; int wantRead; } cases[] = {
        {511, 1, 1, 1}, {0, 512, 1, 1}, {512, 1, 0, -1}, {500, 20, 0, -1}, {-1, 4, 0, -1}, {0, -1, 0, -1},
        {0, 513, 0, -1},
    };
    std::vector<char> buf(600, 0x11);
    for (const auto& c : cases) {
        Bytes prior = image();
        EXPECT_EQ(eepromRead(c.offset, c.len, buf.data()), c.wantRead) << c.offset << "+" << c.len;
        EXPECT_EQ(eepromWrite(c.offset, c.len, buf.data()), c.wantWrite) << c.offset << "+" << c.len;
        if (c.wantWrite == 0) {
            EXPECT_EQ(image(), prior) << c.offset << "+" << c.len;
        }
    }
    EXPECT_EQ(at(3072, 11264 - 3072), Bytes(before.begin() + 3072, before.end())) << "nothing past the area";

    put(10755, {0x34, 0x12, 0x00, 0x01});
    EXPECT_EQ(ReadDataLength(10755, 2), 0x1234);
    EXPECT_EQ(ReadDataLength(10755, 4), 0x01001234);
    EXPECT_EQ(ReadDataLength(10755, 5), 0);
    EXPECT_EQ(ReadDataLength(11263, 2), 0);

    EXPECT_EQ(CleanAllData(), 1);
    EXPECT_EQ(at(0, 31), Bytes(31, 0));
    EXPECT_EQ(at(31, 1), Bytes{0xFF});
}

TEST_F(Partition, MissingPartitionFailsEverything) {
    fs::remove(path);
    unsigned char out[16] = {};
    char text[31] = {};
    Bytes h = hdcpKey(20), ci = ciKey(20);
    EXPECT_EQ(BurnHDCPKeyByValue(0, h.data(), 512, 1), 0);
    EXPECT_EQ(BurnCIKeyByValue(ci.data(), 20, 1), 0);
    EXPECT_EQ(BurnMACAddress("001122334455"), 0);
    unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(GetMACAddress(mac), 0);
    EXPECT_EQ(Bytes(mac, mac + 6), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(GetHDCPKSV(0, out), 0);
    EXPECT_EQ(GetHDCPID(0), 0);
    EXPECT_EQ(HdcpisNull(0), 0);
    EXPECT_EQ(CIKeyisNull(), 0);
    EXPECT_EQ(GetCIKeyID(), 0);
    EXPECT_EQ(GetCIPlusKSV(out), 0);
    EXPECT_EQ(SaveBarcode("ABC", 3), 0);
    EXPECT_EQ(GetBarcode(text), -1);
    EXPECT_EQ(cleanbarcode(), 0);
    EXPECT_EQ(CleanHDCPKey(0), 0);
    EXPECT_EQ(CleanMACAddress(), 0);
    EXPECT_EQ(CleanCIKey(), 0);
    EXPECT_EQ(CleanAllData(), 0);
    EXPECT_EQ(eepromWrite(0, 1, "x"), 0);
    EXPECT_EQ(eepromRead(0, 1, text), -1);
    EXPECT_EQ(ReadDataLength(10755, 2), 0);
    EXPECT_FALSE(fs::exists(path)) << "never created";
}

TEST_F(Partition, FileHelpers) {
    // Binary content with NUL bytes, no final newline and a "line" longer than 4096 bytes.
    Bytes blob(10000);
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<unsigned char>(i % 251);
    blob[5000] = '\n';
    writeFile("/data/in.bin", blob);
    EXPECT_EQ(copy_file("/data/in.bin", "/data/out.bin"), 1);
    EXPECT_EQ(readFile(root / "/data/out.bin"), std::string(blob.begin(), blob.end()));
    EXPECT_EQ(copy_file("/data/none.bin", "/data/out2.bin"), 0);
    EXPECT_EQ(copy_file("/data/in.bin", "/nofolder/out.bin"), 0);

    writeFile("/data/hundred", Bytes(100, 'h'));
    EXPECT_EQ(file_size("/data/hundred"), 100);
    EXPECT_EQ(file_size("/data/none"), 0);
    EXPECT_EQ(file_exist("/data/hundred"), 1);
    EXPECT_EQ(file_exist("/data/none"), 0);

    EXPECT_EQ(factory_write("/data/w", "abcdef", 6), 1);
    EXPECT_EQ(factory_write("/data/w", "xy", 2), 1);
    EXPECT_EQ(readFile(root / "/data/w"), "xy");
    char buf[8] = {};
    EXPECT_EQ(factory_read("/data/w", buf, 2), 1);
    EXPECT_EQ(factory_read("/data/w", buf, 3), 0);
    EXPECT_EQ(factory_write(nullptr, "x", 1), 0);
    EXPECT_EQ(factory_write("/nofolder/w", "x", 1), 0);
    // A write that cannot finish (a full disk) leaves the old file, whichever helper rewrites it.
    std::string big(8192, 'b');
    writeFile("/data/big.bin", Bytes(big.begin(), big.end()));
    testing_support::withFileSizeLimit(4096, [&] {
        EXPECT_EQ(factory_write("/data/w", big.data(), static_cast<int>(big.size())), 0);
        EXPECT_EQ(copy_file("/data/big.bin", "/data/w"), 0);
    });
    EXPECT_EQ(readFile(root / "/data/w"), "xy");

    EXPECT_EQ(factory_delete("/data/w"), 1);
    EXPECT_EQ(factory_delete("/data/w"), 0);
}

TEST_F(Partition, DeleteMarkersAskInitToSave) {
    struct Case { const char* marker; int type; } cases[] = {
        {"/tmp/factory/mac.delete", -1}, {"/tmp/factory/hdcp.delete", 0}, {"/tmp/factory/hdcp2.delete", 1},
    };
    for (const auto& c : cases) {
        SetUp();
        fs::remove(hostprops::controlJournal());
        auto check = [&] { return c.type < 0 ? MACisDelete() : HDCPisDelete(c.type); };
        EXPECT_EQ(check(), 0) << c.marker << ": no marker";
        EXPECT_FALSE(fs::exists(hostprops::controlJournal()));
        writeFile(c.marker, {});
        EXPECT_EQ(check(), 1) << c.marker;
        EXPECT_FALSE(fs::exists(root / c.marker));
        EXPECT_EQ(readFile(hostprops::controlJournal()), "ctl.start=sys_ctl:facsave\n") << c.marker;
    }
    EXPECT_EQ(HDCPisDelete(5), 5);
    EXPECT_EQ(facsave(), 1);
}

extern "C" JNINativeMethod methods[];

// The Java class relies on these names and signatures; the service's table lists them in this order.
TEST(NativeTable, NamesAndSignaturesInOrder) {
    const std::pair<const char*, const char*> want[] = {
        {"cipluskey_burn_byvalue", "([IIJ)Z"}, {"ciplus_id_get", "()J"},
        {"cipluskey_clean", "()Z"},           {"ciplus_is_null", "()Z"},
        {"hdcpkey_burn_byvalue", "(I[IIJ)Z"}, {"hdcpkey_burn_bypath", "(ILjava/lang/String;)Z"},
        {"hdcp_ksv_get", "(I)[I"},            {"hdcp_id_get", "(I)J"},
        {"hdcpkey_clean", "(I)Z"},            {"hdcp_is_null", "(I)Z"},
        {"mac_burn", "([I)Z"},                {"mac_get", "()[I"},
        {"mac_clean", "()Z"},                 {"barcode_set", "(Ljava/lang/String;)Z"},
        {"barcode_get", "()Ljava/lang/String;"}, {"barcode_clean", "()Z"},
        {"alldata_clean", "()Z"},             {"eeprom_wb", "(II)Z"},
        {"eeprom_bw", "(III)Z"},              {"kaz_fac_data_write", "(I[I)I"},
        {"kaz_fac_data_read", "(I)[I"},       {"wex_fac_data_write", "(I[I)I"},
        {"wex_fac_data_read", "(I)[I"},
    };
    for (size_t i = 0; i < 23; ++i) {
        EXPECT_STREQ(methods[i].name, want[i].first) << i;
        EXPECT_STREQ(methods[i].signature, want[i].second) << i;
        EXPECT_NE(methods[i].fnPtr, nullptr) << i;
    }
}

namespace {

// Just enough of a JNI environment for a native that reads one int array.
struct FakeIntArray {
    std::vector<jint> values;
};
jsize fakeArrayLength(JNIEnv*, jarray a) { return static_cast<jsize>(reinterpret_cast<FakeIntArray*>(a)->values.size()); }
void fakeIntRegion(JNIEnv*, jintArray a, jsize start, jsize n, jint* out) {
    const auto& v = reinterpret_cast<FakeIntArray*>(a)->values;
    std::copy(v.begin() + start, v.begin() + start + n, out);
}

}  // namespace

// A record's length byte and its data are one write: when the partition goes away after the
// first access, no new length is left over the old data.
TEST_F(Partition, RecordWriteIsOneAccess) {
    // The `sync` after an access replaces the partition with a folder, so any later open fails.
    const std::string bin = root / "/fakebin";
    fs::create_directories(bin);
    std::ofstream(bin + "/sync") << "#!/bin/sh\n[ -f \"$PARTITION\" ] && mv \"$PARTITION\" \"$PARTITION.real\" && "
                                    "mkdir \"$PARTITION\"\nexit 0\n";
    fs::permissions(bin + "/sync", fs::perms::owner_all);
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    setenv("PARTITION", path.c_str(), 1);

    JNINativeInterface_ table{};
    table.GetArrayLength = fakeArrayLength;
    table.GetIntArrayRegion = fakeIntRegion;
    JNIEnv env{};
    env.functions = &table;
    auto write = reinterpret_cast<jint (*)(JNIEnv*, jobject, jint, jintArray)>(methods[19].fnPtr);
    ASSERT_STREQ(methods[19].name, "kaz_fac_data_write");
    FakeIntArray values{{'a', 'b', 'c', 'd', 'e'}};
    Bytes before = at(2560 + 30, 6);
    jint result = write(&env, nullptr, 2, reinterpret_cast<jintArray>(&values));

    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("PARTITION");
    fs::remove(path);
    fs::rename(path + ".real", path);
    if (result == 1) EXPECT_EQ(at(2560 + 30, 6), (Bytes{5, 'a', 'b', 'c', 'd', 'e'}));
    else EXPECT_EQ(at(2560 + 30, 6), before) << "a failed write leaves the record as it was";
}
