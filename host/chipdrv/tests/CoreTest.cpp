/*
 * Checks the emulated memory calls and the journal they write to. Mapping a range is what makes
 * HvOS_PA2KSEG1 return a pointer, and the tests probe the edges of that rule, the refused
 * mappings, the exact journal text and the effect of a reset. The fixture resets before and after
 * each test because mappings, counters and faults are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "chipdrv/HvOS.h"
#include "chipdrv/Sim.h"

namespace sim = chipdrv::sim;

namespace {

class ChipdrvCore : public ::testing::Test {
protected:
    void SetUp() override { sim::reset(); }
    void TearDown() override { sim::reset(); }
};

}  // namespace

TEST_F(ChipdrvCore, MappedRangesAloneHaveAddresses) {
    EXPECT_EQ(HvOS_PA2KSEG1(0x10000000), nullptr);
    ASSERT_TRUE(HvOS_HPool_Mapping(0, 0x10000000, 0x2000, true));
    // Unit 1 starts at 0x80000000, so this maps 0x80001000 up to but not including 0x80002000. The
    // bare address 0x1000 stays unmapped, as a case below confirms.
    ASSERT_TRUE(HvOS_HPool_Mapping(1, 0x1000, 0x1000, true));
    struct Case {
        uint64_t pa;
        bool mapped;
    } cases[] = {
        {0x0FFFFFFF, false}, {0x10000000, true}, {0x10001FFF, true}, {0x10002000, false},
        {0x80000FFF, false}, {0x80001000, true}, {0x80001FFF, true}, {0x80002000, false},
        {0x1000, false},     {0xFFFFFFFFFull, false},
    };
    // Each range is probed one byte outside and just inside both ends. The last case lies beyond
    // the 4 GiB space.
    for (const Case& c : cases) EXPECT_EQ(HvOS_PA2KSEG1(c.pa) != nullptr, c.mapped) << std::hex << c.pa;
    // The process view and the hardware's view are the same bytes.
    auto* p = static_cast<uint8_t*>(HvOS_PA2KSEG1(0x10000010));
    std::memcpy(p, "abc", 3);
    EXPECT_EQ(std::memcmp(sim::physical(0x10000010), "abc", 3), 0);
}

TEST_F(ChipdrvCore, MappingRefusesBadUnitsAndWrappingRanges) {
    EXPECT_FALSE(HvOS_HPool_Mapping(3, 0, 0x1000, true));
    EXPECT_FALSE(HvOS_HPool_Mapping(0, 0, 0, true));
    // Here the range starts inside the space but runs 0x1000 bytes past its end; the next call
    // wraps the 64-bit sum instead.
    EXPECT_FALSE(HvOS_HPool_Mapping(0, 0xFFFFF000, 0x2000, true));
    EXPECT_FALSE(HvOS_HPool_Mapping(2, 0xFFFFFFFFFFFFF000ull, 0x2000, true));
    EXPECT_FALSE(sim::isMapped(0xFFFFF000, 0x2000));
    // For this call the fault code is the unit number, so one failure on unit 0 is used up by the
    // first attempt and the same mapping then succeeds.
    sim::failCall("HvOS_HPool_Mapping", 0, 1);
    EXPECT_FALSE(HvOS_HPool_Mapping(0, 0x1000, 0x1000, true));
    EXPECT_TRUE(HvOS_HPool_Mapping(0, 0x1000, 0x1000, true));
}

TEST_F(ChipdrvCore, JournalHoldsEveryCallWithArgumentsAndResult) {
    // With the unit moved, address 0x100 lands at 0x40000100, which the journal prints in decimal
    // as 1073742080.
    sim::setMemoryUnitStart(1, 0x40000000);
    HvOS_HPool_Mapping(1, 0x100, 0x1000, true);
    // The omitted flags argument still appears in the journal, as 0.
    HvOS_PA2KSEG1(0x40000100);
    HvOS_PA2KSEG1(0x100, 0);
    HvOS_FlushMemory();
    HvOS_ReadMemory();
    std::vector<std::string> texts;
    for (const sim::Call& c : sim::journal()) texts.push_back(c.text());
    std::vector<std::string> expected = {
        "HvOS_HPool_Mapping(1, 256, 4096, 1) = 1", "HvOS_PA2KSEG1(1073742080, 0) = 1",
        "HvOS_PA2KSEG1(256, 0) = 0", "HvOS_FlushMemory() = 0", "HvOS_ReadMemory() = 0"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(sim::flushCount(), 1u);
    EXPECT_EQ(sim::readCount(), 1u);
    sim::clearJournal();
    EXPECT_TRUE(sim::journal().empty());
}

TEST_F(ChipdrvCore, ResetForgetsMappingsAndContents) {
    ASSERT_TRUE(HvOS_HPool_Mapping(0, 0x2000, 0x1000, true));
    *static_cast<uint8_t*>(HvOS_PA2KSEG1(0x2000)) = 0x5A;
    sim::reset();
    EXPECT_EQ(HvOS_PA2KSEG1(0x2000), nullptr);
    // The contents are read through sim::physical because the address is no longer mapped.
    EXPECT_EQ(*sim::physical(0x2000), 0);
    // The one entry is the HvOS_PA2KSEG1 call made after the reset; sim::physical is not
    // journaled.
    EXPECT_EQ(sim::journal().size(), 1u);
}
