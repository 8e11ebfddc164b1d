#include "hutils/mmap.h"

#include "Helpers.h"
#include "testing/OwnProcess.h"

namespace {

using hutils_test::writeFile;
using testing_support::FdCapture;
using testing_support::ScopedBoardRoot;

class Mmap : public ::testing::Test {
protected:
    void load(const std::string& text, std::string* out = nullptr) {
        writeFile(root / "/config/mmap.ini", text);
        FdCapture cap(1, root / "/stdout.txt");
        ASSERT_EQ(0, mmap_init());
        if (out) *out = cap.text();
    }
    ScopedBoardRoot root;
};

TEST_F(Mmap, BufferInMemoryUnitOne) {
    testing_support::inOwnProcess([&] {
        load("#define MIU_INTERVAL  0x80000000\n"
             "#define UNCACHE  (0x1 << 2)\n"
             "#define E_MMAP_ID_RECOVERY_BUFFER_ADR  0x01200000\n"
             "#define E_MMAP_ID_RECOVERY_BUFFER_LEN  0x02000000\n"
             "#define E_MMAP_ID_RECOVERY_BUFFER_MEMORY_TYPE  (MIU1 | UNCACHE)\n"
             "#define E_MMAP_ID_RECOVERY_BUFFER_CMA_HID  0x0\n");
        mmap_info_t* e = mmap_get_info("E_MMAP_ID_RECOVERY_BUFFER");
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(0x81200000u, e->addr);
        EXPECT_EQ(0x02000000u, e->size);
        EXPECT_EQ(1, e->miuno);
        EXPECT_EQ(4u, e->memorytype);
        EXPECT_EQ(0, e->cmahid);
        EXPECT_EQ(0x80000000u, mmap_get_miu0_offset());
    });
}

TEST_F(Mmap, ValueForms) {
    testing_support::inOwnProcess([&] {
        // A single blank, tab or parenthesis before the number hides it (the board reads these lines
        // the same way); two or more are read. A shift of 32 or more gives 0.
        load("#define A_LEN  0x200\n"
             "#define B_LEN 0x300\n"
             "#define BT_LEN\t0x300\n"
             "#define C_LEN(0x400)\n"
             "#define CC_LEN    0x300\n"
             "#define D_LEN\n"
             "  #define E_ADR  16\n"
             "#define CACHE  (0x1 << 40)\n"
             "#define CMA (0x80 >> 3)\n"
             "#define MIU_INTERVAL2_X  0xC0000000\n"
             "#define MIU_DRAM_LEN0  0x20000000\n"
             "#define MIU_DRAM_LEN1  0x10000000\n"
             "#define MIU_DRAM_LEN2  0x8000000\n"
             "#define F_MEMORY_TYPE  (MIU2 | CMA)\n"
             "#define UNDEFINED_THING  5\n");
        struct Case { const char* name; uint32_t addr, size; uint8_t miu; uint32_t type; } cases[] = {
            {"A", 0, 0x200, 0, 0},       {"CC", 0, 0x300, 0, 0},
            {"E", 16, 0, 0, 0},          {"CACHE", 0, 0, 0, 0},           {"CMA", 0, 0x10, 0, 0},
            {"MIU_INTERVAL2", 0, 0xC0000000, 0, 0}, {"F", 0xC0000000, 0, 2, 0x10},
        };
        for (const auto& c : cases) {
            mmap_info_t* e = mmap_get_info(c.name);
            ASSERT_NE(nullptr, e) << c.name;
            EXPECT_EQ(c.addr, e->addr) << c.name;
            EXPECT_EQ(c.size, e->size) << c.name;
            EXPECT_EQ(c.miu, e->miuno) << c.name;
            EXPECT_EQ(c.type, e->memorytype) << c.name;
        }
        for (const char* ignored : {"B", "BT", "C", "D"}) EXPECT_EQ(nullptr, mmap_get_info(ignored)) << ignored;
        EXPECT_EQ(nullptr, mmap_get_info("UNDEFINED_THING"));
        EXPECT_EQ(0xC0000000u, mmap_get_miu1_offset());
        EXPECT_EQ(0x20000000u, mmap_get_miu0_length());
        EXPECT_EQ(0x10000000u, mmap_get_miu1_length());
        EXPECT_EQ(0x8000000u, mmap_get_miu2_length());
    });
}

TEST_F(Mmap, UnknownOperatorAndMissingToken) {
    testing_support::inOwnProcess([&] {
        std::string out;
        load("#define UNCACHE  (0x1 + 2)\n#define G_MEMORY_TYPE  (MIU0 | NOPE)\n", &out);
        EXPECT_EQ(0u, mmap_get_info("UNCACHE")->size);
        EXPECT_EQ(0u, mmap_get_info("G")->memorytype);
        EXPECT_NE(std::string::npos, out.find("I:Error, not define case... [")) << out;
        EXPECT_NE(std::string::npos, out.find("I:get_info: NOPE: not fount\n")) << out;
    });
}

TEST_F(Mmap, TableHolds128NamesOf63Characters) {
    testing_support::inOwnProcess([&] {
        std::string text;
        for (int i = 0; i < 129; ++i) text += "#define N" + std::to_string(i) + "_LEN  " + std::to_string(i + 1) + "\n";
        std::string longName(80, 'L');
        load(text + "#define " + longName + "_LEN  7\n");
        EXPECT_EQ(128u, mmap_get_info("N127")->size);
        FdCapture cap(1, root / "/lookup.txt");
        EXPECT_EQ(nullptr, mmap_get_info("N128"));
        EXPECT_EQ(nullptr, mmap_get_info(longName.substr(0, 63).c_str()));
        EXPECT_EQ("I:get_info: N128: not fount\nI:get_info: " + longName.substr(0, 63) + ": not fount\n", cap.text());
    });
}

TEST_F(Mmap, LongNameIsCutTo63) {
    testing_support::inOwnProcess([&] {
        std::string longName(70, 'Q');
        load("#define " + longName + "_ADR  9\n");
        mmap_info_t* e = mmap_get_info(longName.substr(0, 63).c_str());
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(63u, strlen(e->name));
    });
}

TEST_F(Mmap, PathFromPropertyAndMissingFile) {
    testing_support::inOwnProcess([&] {
        ASSERT_EQ(0, property_set("halvo.mmappath", "/vendor/other.ini"));
        writeFile(root / "/config/mmap.ini", "#define X_LEN  1\n");
        FdCapture err(2, root / "/stderr.txt");
        EXPECT_EQ(-1, mmap_init());
        EXPECT_EQ(nullptr, mmap_get_info("X"));
        EXPECT_EQ("E:Faile to open /vendor/other.ini, err=No such file or directory\n", err.text());
        writeFile(root / "/vendor/other.ini", "#define Y_LEN  2\n");
        EXPECT_EQ(0, mmap_init());  // a failed load is tried again
        EXPECT_EQ(2u, mmap_get_info("Y")->size);
        EXPECT_EQ(0, mmap_init());
    });
}

}  // namespace
