#include "hutils/hbootenv.h"

#include <chipdrv/Sim.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "Helpers.h"
#include "testing/OwnProcess.h"

namespace {

using hutils_test::writeFile;
using testing_support::FdCapture;
using testing_support::readFile;
using testing_support::ScopedBoardRoot;

const std::string kHboot = "/dev/block/platform/halvo_mci.0/by-name/HBOOT";
const std::string kHpool = "/dev/block/platform/halvo_mci.0/by-name/HPOOL";

// An image made by the boot loader's own tool.
std::string mkenvimage(const ScopedBoardRoot& root, const std::string& vars, int size) {
    writeFile(root / "/env.txt", vars);
    std::string out = root / "/env.img";
    std::string cmd = "mkenvimage -s " + std::to_string(size) + " -o " + out + " " + (root / "/env.txt");
    EXPECT_EQ(0, system(cmd.c_str()));
    return readFile(out);
}

// What the boot loader's reader says, or "<none>": its whole listing, since its -n form prints
// nothing both for a missing and for an empty variable.
std::string fwPrintenv(const ScopedBoardRoot& root, const std::string& file, long offset, int size,
                       const std::string& name) {
    char cfg[256];
    snprintf(cfg, sizeof(cfg), "%s 0x%lx 0x%x\n", file.c_str(), offset, size);
    writeFile(root / "/fw_env.config", cfg);
    std::string cmd = "timeout -k 1 10 fw_printenv -c " + (root / "/fw_env.config");
    std::string found = "<none>";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof(buf), p)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.compare(0, name.size() + 1, name + "=") == 0) found = line.substr(name.size() + 1);
    }
    EXPECT_EQ(0, p ? pclose(p) : -1);
    return found;
}

std::string value(const char* name) {
    const char* v = hbootenv_get(name);
    return v ? v : "<none>";
}

void emmcBoard(const ScopedBoardRoot& root, uint32_t n, const std::string& image) {
    std::string hboot(1024, '\0');
    for (int i = 0; i < 4; ++i) hboot[96 + i] = static_cast<char>(n >> (8 * i));
    writeFile(root / kHboot, hboot);
    std::string pool(0x200000, '\0');
    int64_t at = 0x200000 - 512 * int64_t(n);
    if (at > 0 && at < 0x200000) pool.replace(at, std::min<size_t>(image.size(), pool.size() - at), image);
    writeFile(root / kHpool, pool);
    ASSERT_EQ(0, property_set("halvo.envtype", "EMMC"));
}

TEST(BootEnv, EmmcLookupsMatchTheBootLoadersReader) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        std::string image = mkenvimage(root, "a=1\nab=2\ncustomer_ini_path=/config/model/m.ini\nempty=\n", 65536);
        emmcBoard(root, 2048, image);  // 0x200000 - 512 * 2048 = 0x100000
        FdCapture out(1, root / "/out.txt");
        EXPECT_EQ(0, hbootenv_init());
        EXPECT_EQ("D:ENV in EMMC!\n", out.text());
        for (const char* name : {"a", "ab", "b", "customer_ini_path", "empty", "customer"}) {
            EXPECT_EQ(fwPrintenv(root, root / kHpool, 0x100000, 65536, name), value(name)) << name;
        }
        EXPECT_EQ("2", value("ab"));
        EXPECT_EQ("1", value("a"));
        EXPECT_EQ("<none>", value("b"));
        EXPECT_EQ(0, hbootenv_init());  // once read, never again
    });
}

TEST(BootEnv, EmmcFailures) {
    testing_support::inOwnProcess([&] {
        struct Case { const char* what; uint32_t n; bool zeroFirst; } cases[] = {
            {"offset 0", 4096, false}, {"before the partition, no wrap", 5000, false}, {"first byte 0", 100, true},
        };
        for (const auto& c : cases) {
            ScopedBoardRoot root;
            std::string image = mkenvimage(root, "a=1\n", 65536);
            if (c.zeroFirst) image[4] = '\0';
            emmcBoard(root, c.n, image);
            int rc = hbootenv_init();
            if (c.zeroFirst) EXPECT_EQ(0, rc) << c.what;
            else EXPECT_EQ(-1, rc) << c.what;
            EXPECT_EQ("<none>", value("a")) << c.what;
        }
    });
}

TEST(BootEnv, EmmcMissingPartition) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        ASSERT_EQ(0, property_set("halvo.envtype", "EMMC"));
        FdCapture err(2, root / "/err.txt");
        EXPECT_EQ(-1, hbootenv_init());
        EXPECT_EQ("E:open fail!!!!\n", err.text());
    });
}

TEST(BootEnv, EnvTypeUnsetOrUnknown) {
    testing_support::inOwnProcess([&] {
        for (const char* type : {"", "FLOPPY"}) {
            ScopedBoardRoot root;
            if (*type) {
                ASSERT_EQ(0, property_set("halvo.envtype", type));
            }
            FdCapture err(2, root / "/err.txt");
            EXPECT_EQ(-1, hbootenv_init());
            EXPECT_EQ("E:Get halvo.envtype fail!\n", err.text());
            EXPECT_EQ(nullptr, hbootenv_get("a"));
        }
    });
}

void nandBoard(const ScopedBoardRoot& root, const std::string& image) {
    writeFile(root / "/sys/class/ubi/ubi0_1/name", "DATA\n");
    writeFile(root / "/sys/class/ubi/ubi0_3/name", "HPOOL\n");
    writeFile(root / "/sys/class/ubi/ubi0_3/data_bytes", "1048576\n");
    writeFile(root / "/sys/class/ubi/ubi0_3/usable_eb_size", "131072\n");
    std::string vol(1048576, '\xff');
    vol.replace(1048576 - 2 * 131072, image.size(), image);
    writeFile(root / "/dev/ubi0_3", vol);
    ASSERT_EQ(0, property_set("halvo.envtype", "NAND"));
}

TEST(BootEnv, NandVolume) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        nandBoard(root, mkenvimage(root, "a=1\nab=2\n", 65536));
        // Read-only: a volume the reader may not write to still works.
        chmod((root / "/dev/ubi0_3").c_str(), 0444);
        EXPECT_EQ(0, hbootenv_init());
        for (const char* name : {"a", "ab", "b"})
            EXPECT_EQ(fwPrintenv(root, root / "/dev/ubi0_3", 1048576 - 2 * 131072, 65536, name), value(name)) << name;
    });
}

TEST(BootEnv, NandCrcMismatch) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        std::string image = mkenvimage(root, "a=1\n", 65536);
        image[0] ^= 1;
        nandBoard(root, image);
        FdCapture err(2, root / "/err.txt");
        EXPECT_EQ(-1, hbootenv_init());
        EXPECT_EQ("", err.text());
        EXPECT_EQ(nullptr, hbootenv_get("a"));
    });
}

TEST(BootEnv, NandPlaceOutsideTheVolume) {
    struct Case { const char* dataBytes; const char* ebSize; } cases[] = {
        {"1048576", "9223372036854775807"}, {"-9223372036854775808", "1"}, {"100", "131072"}};
    for (const auto& c : cases) {
        ScopedBoardRoot root;
        nandBoard(root, mkenvimage(root, "a=1\n", 65536));
        writeFile(root / "/sys/class/ubi/ubi0_3/data_bytes", c.dataBytes);
        writeFile(root / "/sys/class/ubi/ubi0_3/usable_eb_size", c.ebSize);
        FdCapture err(2, root / "/err.txt");
        EXPECT_EQ(-1, hbootenv_init()) << c.dataBytes << " " << c.ebSize;
        EXPECT_EQ(0u, err.text().rfind("E:Can't Seek to 0x", 0)) << err.text();
        EXPECT_EQ(nullptr, hbootenv_get("a"));
    }
}

TEST(BootEnv, NandWithoutVolume) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        ASSERT_EQ(0, property_set("halvo.envtype", "NAND"));
        FdCapture err(2, root / "/err.txt");
        EXPECT_EQ(-1, hbootenv_init());
        EXPECT_EQ("E:Open /sys/class/ubi Fail\n", err.text());
    });
}

void serialBoard(const ScopedBoardRoot& root, size_t total, size_t mainAt, const std::string& main,
                 size_t backupAt, const std::string& backup) {
    std::string flash(total, '\xff');
    if (!main.empty()) flash.replace(mainAt, main.size(), main);
    if (!backup.empty()) flash.replace(backupAt, backup.size(), backup);
    writeFile(root / "/dev/spiflash", flash);
    ASSERT_EQ(0, property_set("halvo.envtype", "SERIAL"));
}

std::vector<int64_t> serialReads() {
    std::vector<int64_t> at;
    for (const auto& c : chipdrv::sim::journal("HDrv_SERFLASH_Read")) at.push_back(c.args.at(0));
    return at;
}

TEST(BootEnv, SerialFlashCopies) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        std::string good = mkenvimage(root, "a=main\n", 4096);
        std::string backup = mkenvimage(root, "a=backup\n", 4096);
        serialBoard(root, 0x80000, 0x7E000, good, 0x7F000, backup);
        chipdrv::sim::reset();
        FdCapture out(1, root / "/out.txt");
        EXPECT_EQ(0, hbootenv_init());
        EXPECT_EQ("D:ENV in SPI!\n", out.text());
        EXPECT_EQ("main", value("a"));
        EXPECT_EQ(std::vector<int64_t>{0x7E000}, serialReads());
        EXPECT_EQ(fwPrintenv(root, root / "/dev/spiflash", 0x7E000, 4096, "a"), value("a"));
    });
}

TEST(BootEnv, SerialBackupAfterBadMain) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        std::string bad = mkenvimage(root, "a=main\n", 4096);
        bad[0] ^= 1;
        std::string backup = mkenvimage(root, "a=backup\n", 4096);
        serialBoard(root, 0x80000, 0x7E000, bad, 0x7F000, backup);
        chipdrv::sim::reset();
        EXPECT_EQ(0, hbootenv_init());
        EXPECT_EQ("backup", value("a"));
        EXPECT_EQ((std::vector<int64_t>{0x7E000, 0x7F000}), serialReads());
    });
}

TEST(BootEnv, SerialLargeFlash) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        std::string image = mkenvimage(root, "a=big\n", 65536);
        serialBoard(root, 0x400000, 0x400000 - 0x20000, image, 0, "");
        EXPECT_EQ(0, hbootenv_init());
        EXPECT_EQ("big", value("a"));
    });
}

TEST(BootEnv, SerialFlashTooSmall) {
    testing_support::inOwnProcess([&] {
        {
            ScopedBoardRoot root;
            serialBoard(root, 0x10000, 0, "", 0, "");  // smaller than two erase blocks
            chipdrv::sim::reset();
            EXPECT_EQ(-1, hbootenv_init());
            EXPECT_TRUE(serialReads().empty());
        }
    });
}

TEST(BootEnv, SerialReadsFail) {
    testing_support::inOwnProcess([&] {
        {
            ScopedBoardRoot root;
            std::string image = mkenvimage(root, "a=1\n", 4096);
            serialBoard(root, 0x80000, 0x7E000, image, 0x7F000, image);
            chipdrv::sim::reset();
            chipdrv::sim::failCall("HDrv_SERFLASH_Read", chipdrv::sim::kAnyCode, 2);
            EXPECT_EQ(-1, hbootenv_init());
            EXPECT_EQ(nullptr, hbootenv_get("a"));
        }
    });
}

TEST(BootEnv, LookupStaysInsideTheImage) {
    testing_support::inOwnProcess([&] {
        ScopedBoardRoot root;
        // A 4 KB copy whose only string fills all its data bytes, with no terminator inside.
        std::string image(4096, '\0');
        std::string text = "a=" + std::string(4090, 'x');
        image.replace(4, text.size(), text);
        uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(image.data() + 4), 4092));
        for (int i = 0; i < 4; ++i) image[i] = static_cast<char>(crc >> (8 * i));
        serialBoard(root, 0x80000, 0x7E000, image, 0, "");
        EXPECT_EQ(0, hbootenv_init());
        EXPECT_EQ(nullptr, hbootenv_get("a"));

        env_info info{};
        memset(info.data, 'y', sizeof(info.data));
        EXPECT_EQ(nullptr, hbootenv_util_get("y", &info));
        memcpy(info.data, "a=1\0ab=2\0\0", 10);
        EXPECT_STREQ("2", hbootenv_util_get("ab", &info));
        EXPECT_EQ(nullptr, hbootenv_util_get("abc", &info));
        EXPECT_EQ(nullptr, hbootenv_util_get("a", nullptr));
    });
}

TEST(BootEnv, CrcIsZlibs) {
    testing_support::inOwnProcess([&] {
        EXPECT_EQ(0xCBF43926u, hbootenv_util_check_crc(0, "123456789", 9));
        EXPECT_EQ(0xCBF43926u, hbootenv_util_check_crc(hbootenv_util_check_crc(0, "1234", 4), "56789", 5));
    });
}

}  // namespace
