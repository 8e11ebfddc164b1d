// The partition as two processes use it at once, and as a device of fixed size.
#include "factorydata/Partition.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "factorydata/Layout.h"
#include "testing/BoardRoot.h"

using namespace factorydata;

namespace {

void noSync() {}

class PartitionFile : public ::testing::Test {
protected:
    void SetUp() override { setSync(noSync); }
    void TearDown() override { setSync(nullptr); }
    void make(size_t size, uint8_t fill = 0xFF) {
        std::filesystem::create_directories(std::filesystem::path(partitionPath()).parent_path());
        std::ofstream f(partitionPath(), std::ios::binary);
        std::vector<char> data(size, static_cast<char>(fill));
        f.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::vector<uint8_t> content() {
        std::ifstream f(partitionPath(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    testing_support::ScopedBoardRoot root;
};

// A write that does not fit the file is refused whole, as a block device refuses it.
TEST_F(PartitionFile, WritePastTheEndIsRefusedAndWritesNothing) {
    make(600, 0x11);
    const std::vector<uint8_t> before = content();
    struct Case {
        unsigned offset;
        size_t len;
        IoStatus want;
    } cases[] = {
        {BarCode_Addr, 31, IoStatus::BeyondEnd},  // the field lies wholly beyond
        {595, 10, IoStatus::BeyondEnd},           // it starts inside and runs past
        {600, 1, IoStatus::BeyondEnd},
        {590, 10, IoStatus::Ok},                   // ends at the last byte
        {0, 600, IoStatus::Ok},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> data(c.len, 0x22);
        IoResult r = writeAt(c.offset, data.data(), data.size());
        EXPECT_EQ(r.status, c.want) << c.offset << "+" << c.len;
        if (c.want != IoStatus::Ok) {
            EXPECT_EQ(r.count, 0u);
            EXPECT_EQ(content(), before) << c.offset << "+" << c.len;
        }
    }
    EXPECT_EQ(content().size(), 600u);
}

// Two processes (linewarden and libprovstore) writing their own fields at once: neither write
// is lost, and a record of several accesses kept whole by PartitionLock is never seen half-made.
TEST_F(PartitionFile, TwoProcessesLoseNoWrite) {
    make(kUsedSize);
    constexpr int kRounds = 400;
    auto child = [](auto body) {
        pid_t pid = fork();
        if (pid == 0) _exit(body());
        return pid;
    };
    // A: the MAC record, then a key with its sum written as two accesses under one lock.
    pid_t a = child([] {
        int bad = 0;
        for (int r = 0; r < kRounds; ++r) {
            std::vector<uint8_t> mac(kMacRecordLen, static_cast<uint8_t>(r));
            if (!writeAt(MAC_Addr, mac.data(), mac.size()).ok()) ++bad;
            std::vector<uint8_t> back(kMacRecordLen);
            if (!readAt(MAC_Addr, back.data(), back.size()).ok() || back != mac) ++bad;
            PartitionLock whole;
            std::vector<uint8_t> key(64, static_cast<uint8_t>(r));
            uint8_t sum[2] = {static_cast<uint8_t>(r), static_cast<uint8_t>(r)};
            if (!writeAt(CIPlusKey_Addr, key.data(), key.size()).ok()) ++bad;
            if (!writeAt(CIPlusKey_CRC_Addr, sum, 2).ok()) ++bad;
        }
        return bad == 0 ? 0 : 1;
    });
    // B: the barcode record, and the key and its sum read under one lock: always from one burn.
    pid_t b = child([] {
        int bad = 0;
        for (int r = 0; r < kRounds; ++r) {
            std::vector<uint8_t> code(31, static_cast<uint8_t>(r));
            if (!writeAt(BarCode_Addr, code.data(), code.size()).ok()) ++bad;
            std::vector<uint8_t> back(31);
            if (!readAt(BarCode_Addr, back.data(), back.size()).ok() || back != code) ++bad;
            PartitionLock whole;
            std::vector<uint8_t> key(64);
            uint8_t sum[2] = {};
            if (!readAt(CIPlusKey_Addr, key.data(), key.size()).ok() || !readAt(CIPlusKey_CRC_Addr, sum, 2).ok())
                ++bad;
            else if (key != std::vector<uint8_t>(64, sum[0]) || sum[1] != sum[0])
                ++bad;
        }
        return bad == 0 ? 0 : 2;
    });
    int sa = -1, sb = -1;
    ASSERT_EQ(waitpid(a, &sa, 0), a);
    ASSERT_EQ(waitpid(b, &sb, 0), b);
    EXPECT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0) << sa;
    EXPECT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0) << sb;
    const std::vector<uint8_t> all = content();
    const uint8_t last = static_cast<uint8_t>(kRounds - 1);
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + MAC_Addr, all.begin() + MAC_Addr + kMacRecordLen),
              std::vector<uint8_t>(kMacRecordLen, last));
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + BarCode_Addr, all.begin() + BarCode_Addr + 31),
              std::vector<uint8_t>(31, last));
    EXPECT_EQ(all[MAC_Addr + kMacRecordLen], 0xFF);
    EXPECT_EQ(all.size(), kUsedSize);
}

}  // namespace
