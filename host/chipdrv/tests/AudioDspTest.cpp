/*
 * Exercises the emulated audio slots through the get and set calls: allocation, ring layout, the
 * flow from ES bytes to PCM blocks, offset checks, and injected faults or overrides. The streaming
 * tests first call startCopier(), which readies slot 1 and stores its ring position. writeEs()
 * then places bytes in the ring and announces the new end, after which pcm() shows the current
 * block and code 17 releases it. Emulator state is global, so the fixture resets it before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chipdrv/HApiAudio.h"
#include "chipdrv/HvOS.h"
#include "chipdrv/Sim.h"

namespace sim = chipdrv::sim;

namespace {

class AudioDsp : public ::testing::Test {
protected:
    void SetUp() override { sim::reset(); }
    void TearDown() override { sim::reset(); }

    // The preset value stands out in a failure if the call reports success without writing a
    // result.
    static uint32_t info(uint8_t id, uint32_t code) {
        uint32_t v = 0xDEADBEEF;
        EXPECT_EQ(HApi_AUDIO_GetAudioInfo2(id, code, &v), 1) << code;
        return v;
    }
    static HApi_AUDIO_PcmInfo pcm(uint8_t id) {
        HApi_AUDIO_PcmInfo p{};
        EXPECT_EQ(HApi_AUDIO_GetAudioInfo2(id, 20, &p), 1);
        return p;
    }
    // Slot 1 as an XPCM s16le stereo copier, playing, with small rings.
    void startCopier() {
        // The sizes are small enough to trace by hand: 0x1000 bytes for the ES ring and 0x100 for
        // the PCM ring, so one full block fills the latter.
        sim::setRingSizes(1, 0x1000, 0x100);
        ASSERT_EQ(HApi_AUDIO_SetAudioParam2(1, 18, 0x2), 1);
        for (auto [code, value] : {std::pair<uint32_t, uintptr_t>{20, 1}, {8, 8}, {21, 3}})
            ASSERT_EQ(HApi_AUDIO_SetAudioParam2(1, code, value), 1);
        esBase = info(1, 23);
        // Code 16 takes positions relative to the base that code 29 reports, whereas esBase is a
        // physical address, so the difference is kept for later.
        esOffset = esBase - info(1, 29);
    }
    // The bytes must be in place before the offset is set, because the slot consumes them during
    // that call. There is no wraparound here, so one test must write less than 0x1000 bytes in
    // total.
    void writeEs(const std::vector<uint8_t>& data) {
        auto* ring = static_cast<uint8_t*>(HvOS_PA2KSEG1(esBase));
        memcpy(ring + written, data.data(), data.size());
        written += static_cast<uint32_t>(data.size());
        ASSERT_EQ(HApi_AUDIO_SetAudioParam2(1, 16, esOffset + written), 1);
    }
    // GoogleTest builds a new fixture object for each test, so written starts at 0 every time.
    uint32_t esBase = 0, esOffset = 0, written = 0;
};

}  // namespace

TEST_F(AudioDsp, SlotsAllocateOnceAndOnlyWhenFree) {
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(0, 18, 0x10), 1);
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(0, 18, 0x10), 0);
    sim::setSlotBusy(1, true);
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(1, 18, 0x10), 0);
    // An empty mask is refused even though slot 2 is free, and the next line uses an id past the
    // last slot, 2.
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(2, 18, 0), 0);
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(3, 18, 0x10), 0);
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(0, 19, 0), 1);
    EXPECT_FALSE(sim::slot(0).allocated);
    // A freed slot can be taken again, and with a different mask.
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(0, 18, 0x8), 1);
    EXPECT_EQ(sim::slot(0).mask, 0x8u);
    EXPECT_TRUE(sim::slot(0).engine);
    // Unknown codes fail, on a slot or not.
    uint32_t v;
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(0, 99, 1), 0);
    EXPECT_EQ(HApi_AUDIO_GetAudioInfo2(0, 99, &v), 0);
    EXPECT_EQ(HApi_AUDIO_GetAudioInfo2(3, 22, &v), 0);
    EXPECT_EQ(HApi_AUDIO_GetAudioInfo2(0, 22, nullptr), 0);
}

TEST_F(AudioDsp, RingsLieApartInMappedMemoryAboveTheMadBase) {
    uint32_t mad = info(0, 29);
    EXPECT_NE(mad, 0u);
    std::vector<std::pair<uint32_t, uint32_t>> rings;
    for (uint8_t id = 0; id < 3; ++id) {
        rings.emplace_back(info(id, 23), info(id, 24));
        rings.emplace_back(info(id, 25), info(id, 26));
    }
    for (size_t i = 0; i < rings.size(); ++i) {
        EXPECT_GT(rings[i].first, mad);
        EXPECT_GT(rings[i].second, 8192u);
        EXPECT_TRUE(sim::isMapped(rings[i].first, rings[i].second));
        // HvOS_PA2KSEG1 checks a single byte, so the ring's last one is the address worth asking
        // for.
        EXPECT_NE(HvOS_PA2KSEG1(rings[i].first + rings[i].second - 1), nullptr);
        // Each ring is compared with every earlier one. Two ranges are apart when either starts at
        // or after the other's end.
        for (size_t j = 0; j < i; ++j)
            EXPECT_TRUE(rings[i].first >= rings[j].first + rings[j].second ||
                        rings[j].first >= rings[i].first + rings[i].second);
    }
    // The journal carries what the call returned, as hex.
    sim::clearJournal();
    info(2, 24);
    // The hex shows bytes in memory order, so 00000400 on a little-endian host is 0x00040000, or
    // 262144. Clearing the journal first puts this call at index 0.
    EXPECT_EQ(sim::journal()[0].text(), "HApi_AUDIO_GetAudioInfo2(2, 24) [00000400] = 1");
}

// The two writes total 0x340 bytes, which come out as three blocks of 0x100 and a last one of
// 0x40, with counters 1 to 4.
TEST_F(AudioDsp, OneBlockAtATimeAndNothingOverwritten) {
    startCopier();
    std::vector<uint8_t> es(0x300);
    for (size_t i = 0; i < es.size(); ++i) es[i] = static_cast<uint8_t>(i);
    writeEs(es);
    HApi_AUDIO_PcmInfo first = pcm(1);
    EXPECT_EQ(first.u32Counter, 1u);
    EXPECT_EQ(first.u32Address, info(1, 25));
    EXPECT_EQ(first.u32Length, 0x100u);
    // More ES, nothing consumed: the block stays as it is.
    writeEs(std::vector<uint8_t>(0x40, 0xAA));
    HApi_AUDIO_PcmInfo again = pcm(1);
    EXPECT_EQ(again.u32Counter, 1u);
    EXPECT_EQ(memcmp(HvOS_PA2KSEG1(first.u32Address), es.data(), 0x100), 0);
    uint32_t next = first.u32Address;
    for (uint32_t counter = 2; counter <= 4; ++counter) {
        // The PCM ring is full until this releases the current block, and only then can the next
        // one appear.
        ASSERT_EQ(HApi_AUDIO_SetAudioParam2(1, 17, 0x100), 1);
        HApi_AUDIO_PcmInfo p = pcm(1);
        EXPECT_EQ(p.u32Counter, counter);
        EXPECT_EQ(p.u32Address, next);  // a ring of exactly one block size comes round at once
        EXPECT_EQ(p.u32Length, counter == 4 ? 0x40u : 0x100u);
    }
    EXPECT_EQ(info(1, 22), 0u);
    EXPECT_EQ(info(1, 28), 0x340u / 2);
    // Stop empties the rings; the next offset starts the ring over.
    ASSERT_EQ(HApi_AUDIO_SetAudioParam2(1, 21, 2), 1);
    ASSERT_EQ(HApi_AUDIO_SetAudioParam2(1, 16, esOffset), 1);
    EXPECT_EQ(info(1, 22), 0u);
}

TEST_F(AudioDsp, EsOffsetsOutsideTheRingAreRefused) {
    startCopier();
    // The refused values include both near misses: one below the ring's start and one just past
    // its last byte.
    for (uint64_t v : {uint64_t{0}, uint64_t{esOffset} - 1, uint64_t{esOffset} + 0x1000, uint64_t{0xFFFFFFFF}})
        EXPECT_EQ(HApi_AUDIO_SetAudioParam2(1, 16, v), 0) << v;
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(1, 16, esOffset + 0xFFF), 1);
    // All 0xFFF bytes count as consumed as soon as the offset is set, with no PCM read in between.
    EXPECT_EQ(sim::slot(1).esConsumed, 0xFFFu);
}

TEST_F(AudioDsp, FaultsAndOverrides) {
    startCopier();
    // Two failures are armed for code 22 alone, so the third identical call succeeds without any
    // clearing.
    sim::failCall("HApi_AUDIO_GetAudioInfo2", 22, 2);
    uint32_t v;
    EXPECT_EQ(HApi_AUDIO_GetAudioInfo2(1, 22, &v), 0);
    EXPECT_EQ(HApi_AUDIO_GetAudioInfo2(1, 22, &v), 0);
    EXPECT_EQ(HApi_AUDIO_GetAudioInfo2(1, 22, &v), 1);
    sim::overrideEsLevel(1, 0x12345);
    EXPECT_EQ(info(1, 22), 0x12345u);
    // A level of -1 removes the override, and the real level shows again.
    sim::overrideEsLevel(1, -1);
    EXPECT_EQ(info(1, 22), 0u);
    sim::overridePcmInfo(1, 7, 8, 9);
    HApi_AUDIO_PcmInfo p = pcm(1);
    EXPECT_EQ(p.u32Counter, 7u);
    EXPECT_EQ(p.u32Address, 8u);
    EXPECT_EQ(p.u32Length, 9u);
    sim::clearPcmInfoOverride(1);
    // No ES was written in this test, so without the override the block counter is still 0.
    EXPECT_EQ(pcm(1).u32Counter, 0u);
    // No code is named here, yet the fault hits the call with code 8 and lasts until
    // clearFaults().
    sim::failCall("HApi_AUDIO_SetAudioParam2");
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(1, 8, 0), 0);
    sim::clearFaults();
    EXPECT_EQ(HApi_AUDIO_SetAudioParam2(1, 8, 0), 1);
}
