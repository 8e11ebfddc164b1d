// ES and PCM ring arithmetic on small rings, the security pre-check and the dump files.
#include "AdecTest.h"
#include "HvAdecHandle.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <thread>

using namespace adectest;

namespace {

// Both rings hold 4096 bytes, offsets 0 to 0xFFF, small enough to trace each wrap by hand.
constexpr uint32_t kEs = 0x1000, kPcm = 0x1000;

// Neighbouring bytes differ by 7 modulo 256, so data copied one byte off does not match. As 7 is
// odd, the sequence repeats only after 256 bytes, and two different seeds differ at each index.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

// The tests count on the open taking slot 2: the ring sizes, the slot view and the level and block
// overrides all name that slot.
class Rings : public AdecTest {
protected:
    void SetUp() override {
        AdecTest::SetUp();
        sim::setRingSizes(2, kEs, kPcm);
        h = openInit(HVADEC_CODEC_AC3);  // not playing: the engine takes nothing out of the ring
        ASSERT_NE(h, nullptr);
        // Taken after the open, so that the base addresses the tests compare against are those of
        // the opened slot.
        v = sim::slot(2);
    }
    void TearDown() override {
        HvAdecClose(h);
        AdecTest::TearDown();
    }
    // A copy of n ring bytes, read straight on from `offset` without wrapping, so a test of a
    // wrapped write reads the two pieces separately.
    std::vector<uint8_t> es(uint32_t offset, size_t n) const {
        const uint8_t* p = sim::physical(v.esBase + offset);
        return {p, p + n};
    }
    // The ES write offsets the library reported.
    std::vector<int64_t> writeOffsets() const {
        std::vector<int64_t> out;
        // The arguments are slot, parameter and value. Parameter 16 carries the write address
        // relative to madBase; taking off esBase - madBase leaves an offset in the ring, so a
        // first write of 0x800 bytes shows up as 0x800.
        for (const sim::Call& c : sim::journal("HApi_AUDIO_SetAudioParam2"))
            if (c.args[1] == 16) out.push_back(c.args[2] - (v.esBase - v.madBase));
        return out;
    }

    HvAdecHandle* h = nullptr;
    sim::SlotView v;
};

}  // namespace

// After 0x800 bytes the 0x1000 byte ring has 0x800 left. A write of 0x800 is refused and one of
// 0x7FF accepted, which brings the level to 0xFFF and keeps one byte free.
TEST_F(Rings, EsWritesAdvanceWrapAndRefuseTheLastByte) {
    auto a = pattern(0x800, 1);
    EXPECT_EQ(HvAdecESallocCopy(h, a.data(), 0x800), v.esBase + 0x800);
    EXPECT_EQ(es(0, 0x800), a);
    // Exactly the free room is refused: a full ring would look empty.
    auto b = pattern(0x800, 2);
    EXPECT_EQ(HvAdecESallocCopy(h, b.data(), 0x800), 0u);
    // A refused write leaves the write address where it was, so the caller can offer the same data
    // again.
    EXPECT_EQ(h->u32EsWrite, v.esBase + 0x800);
    EXPECT_EQ(HvAdecESallocCopy(h, b.data(), 0x7FF), v.esBase + 0xFFF);
    EXPECT_EQ(es(0x800, 0x7FF), std::vector<uint8_t>(b.begin(), b.begin() + 0x7FF));
    // Two offsets for three calls: the refused write reported nothing to the driver.
    EXPECT_EQ(writeOffsets(), (std::vector<int64_t>{0x800, 0xFFF}));
    EXPECT_EQ(sim::slot(2).esLevel, 0xFFFu);
}

TEST_F(Rings, EsWriteEndingAtTheEndRestartsAtTheBase) {
    auto a = pattern(0xC00, 3);
    ASSERT_EQ(HvAdecESallocCopy(h, a.data(), 0xC00), v.esBase + 0xC00);
    // Without this the level would still be 0xC00, the room exactly 0x400, and the next write
    // would be refused by the rule that one byte stays free.
    sim::overrideEsLevel(2, 0);  // as if the decoder had taken it all
    auto b = pattern(0x400, 4);
    // The end of the ring is not a valid write address: 0xC00 + 0x400 = 0x1000 comes back as the
    // base, and is reported below as offset 0.
    EXPECT_EQ(HvAdecESallocCopy(h, b.data(), 0x400), v.esBase);
    EXPECT_EQ(es(0xC00, 0x400), b);
    // Wrapping: the tail at the end, the rest at the base.
    h->u32EsWrite = v.esBase + 0xE00;
    // From 0xE00 there are 0x200 bytes to the end of the ring, so the other 0x300 of these 0x500
    // land at the base and the next write begins at 0x300. The level is still held at 0, so room
    // is not the limit here.
    auto c = pattern(0x500, 5);
    EXPECT_EQ(HvAdecESallocCopy(h, c.data(), 0x500), v.esBase + 0x300);
    EXPECT_EQ(es(0xE00, 0x200), std::vector<uint8_t>(c.begin(), c.begin() + 0x200));
    EXPECT_EQ(es(0, 0x300), std::vector<uint8_t>(c.begin() + 0x200, c.end()));
    EXPECT_EQ(writeOffsets(), (std::vector<int64_t>{0xC00, 0, 0x300}));
}

TEST_F(Rings, EsWriteRefusals) {
    uint8_t byte = 1;
    StderrCapture log;
    EXPECT_EQ(HvAdecESallocCopy(h, &byte, 0), 0u);
    EXPECT_EQ(log.count("HvAdecESallocCopy: size can not be 0"), 1);
    // Info 22 is the level query. Without a level the free room is unknown, so the write is
    // refused before anything is copied.
    sim::failCall("HApi_AUDIO_GetAudioInfo2", 22, 1);
    EXPECT_EQ(HvAdecESallocCopy(h, &byte, 1), 0u);
    EXPECT_EQ(log.count("can not get ES level"), 1);
    // A level at or beyond the ring's size is a full ring (it once wrapped into a huge room).
    for (uint32_t level : {kEs, kEs + 1, 0xFFFFFFFFu}) {
        // Size minus level must not be taken unchecked in unsigned arithmetic: for 0x1001 it would
        // give 0x1000 - 0x1001 = 0xFFFFFFFF bytes of room. The three values are just full, one
        // over and the largest.
        sim::overrideEsLevel(2, level);
        EXPECT_EQ(HvAdecESallocCopy(h, &byte, 1), 0u) << level;
    }
    // None of the refusals above may have reported an offset or moved the write address.
    EXPECT_TRUE(writeOffsets().empty());
    EXPECT_EQ(h->u32EsWrite, v.esBase);
    // A failed offset report is logged; the data is in the ring all the same.
    sim::overrideEsLevel(2, -1);
    // The level of -1 set above lets the write through, where 0xFFFFFFFF was refused. Parameter 16
    // is the offset report, so this makes the step after the copy fail.
    sim::failCall("HApi_AUDIO_SetAudioParam2", 16, 1);
    EXPECT_EQ(HvAdecESallocCopy(h, &byte, 1), v.esBase + 1);
    EXPECT_EQ(log.count("HvAdecESallocCopy: Can not set ES write address !!"), 1);
}

// The four blocks lie inside the ring, end exactly at its end, run across the end, and fill the
// whole ring. A block that reaches the end is looked up in two parts, the second at the base; the
// block at 0x100 stops at 0x300 and needs one lookup.
TEST_F(Rings, PcmBlocksAreCopiedInOneOrTwoParts) {
    auto ring = pattern(kPcm, 9);
    memcpy(sim::physical(v.pcmBase), ring.data(), kPcm);
    struct Case {
        uint32_t offset, length;
        std::vector<int64_t> reads;  // physical addresses looked up
    } cases[] = {
        {0x100, 0x200, {v.pcmBase + 0x100}},
        {kPcm - 0x100, 0x100, {v.pcmBase + kPcm - 0x100, v.pcmBase}},  // second part of 0 bytes
        {kPcm - 0x80, 0x100, {v.pcmBase + kPcm - 0x80, v.pcmBase}},
        {0, kPcm, {v.pcmBase, v.pcmBase}},
    };
    uint32_t counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // HvAdecReady reports a block only when its counter differs from the last one seen, and
        // that is 0 after the open. Hence the increment comes first, and the blocks get 1, 2, 3
        // and 4.
        sim::overridePcmInfo(2, ++counter, v.pcmBase + c.offset, c.length);
        // Cleared for each block, so that the counts of driver calls below belong to this block
        // alone.
        sim::clearJournal();
        HvAdecPcmInfo info{};
        ASSERT_EQ(HvAdecReady(h, &info), HVADEC_OK);
        EXPECT_EQ(HvAdecReady(h, &info), HVADEC_NO_NEW_PCM);
        // One byte more than the block, filled with 0xEE, shows a copy that runs past the
        // requested length.
        std::vector<uint8_t> out(c.length + 1, 0xEE);
        ASSERT_EQ(HvAdecPcmGet(h, &info, out.data()), HVADEC_OK);
        std::vector<uint8_t> expected;
        // The modulo lays out the wrapped order: for offset 0xF80 the byte at i = 0x80 comes from
        // 0x1000 % 0x1000 = 0, the ring's first byte.
        for (uint32_t i = 0; i < c.length; ++i) expected.push_back(ring[(c.offset + i) % kPcm]);
        expected.push_back(0xEE);
        EXPECT_EQ(out, expected);
        // The handle keeps the address where the block began, not the one after it.
        EXPECT_EQ(h->u32PcmRead, v.pcmBase + c.offset);
        std::vector<int64_t> reads;
        for (const sim::Call& call : sim::journal("HvOS_PA2KSEG1")) reads.push_back(call.args[0]);
        EXPECT_EQ(reads, c.reads);
        std::vector<sim::Call> set = sim::journal("HApi_AUDIO_SetAudioParam2");
        ASSERT_EQ(set.size(), 1u);
        // Parameter 17 hands back the length of the block that was read, not an address, and is
        // set once even when the copy took two parts.
        EXPECT_EQ(set[0].args, (std::vector<int64_t>{2, 17, c.length}));
        // One read and one flush call per block, also for a block in two parts.
        EXPECT_EQ(sim::journal("HvOS_ReadMemory").size(), 1u);
        EXPECT_EQ(sim::journal("HvOS_FlushMemory").size(), 1u);
    }
}

TEST_F(Rings, ReadyReportsNewCountersOnly) {
    HvAdecPcmInfo info{};
    EXPECT_EQ(HvAdecReady(h, &info), HVADEC_NO_NEW_PCM);  // counter 0 as after Init
    sim::overridePcmInfo(2, 5, v.pcmBase, 16);
    EXPECT_EQ(HvAdecReady(h, &info), HVADEC_OK);
    EXPECT_EQ(info.u32Counter, 5u);
    EXPECT_EQ(info.u32Address, v.pcmBase);
    EXPECT_EQ(info.u32Length, 16u);
    EXPECT_EQ(HvAdecReady(h, &info), HVADEC_NO_NEW_PCM);
    // A counter that went back from 5 to 4 still counts as new: the check is for a different
    // value, not for a greater one.
    sim::overridePcmInfo(2, 4, v.pcmBase, 16);
    EXPECT_EQ(HvAdecReady(h, &info), HVADEC_OK);
    StderrCapture log;
    // Info 20 is the query for the PCM block. Its failure has its own result, so a caller can tell
    // it from having no new block.
    sim::failCall("HApi_AUDIO_GetAudioInfo2", 20, 1);
    EXPECT_EQ(HvAdecReady(h, &info), HVADEC_DRIVER_FAIL);
    EXPECT_EQ(log.count("can not get PCM1 Info"), 1);
    EXPECT_EQ(HvAdecReady(h, nullptr), HVADEC_NULL_POINTER);
}

// A block outside the PCM ring would copy other memory (or beyond it) to the caller.
TEST_F(Rings, PcmBlockOutsideTheRingIsRefused) {
    // The addresses lie just before the ring, at its end, beyond it and at 0; the lengths are one
    // byte too many and nearly 4 GiB. For the latter, base + 8 + 0xFFFFFFF0 wraps in 32 bits to
    // base - 8, so a check of the end address alone would let it pass.
    struct Case {
        uint32_t address, length;
    } cases[] = {
        {v.pcmBase - 4, 16}, {v.pcmBase + kPcm, 16}, {v.pcmBase + kPcm + 0x100, 16},
        {v.pcmBase, kPcm + 1}, {v.pcmBase + 8, 0xFFFFFFF0u}, {0, 16},
    };
    for (const Case& c : cases) {
        sim::clearJournal();
        HvAdecPcmInfo info{1, c.address, c.length};
        uint8_t out[32];
        // The buffer holds 32 bytes, far less than some of the lengths, so the refusal has to come
        // before any copying. The 0xEE in the first byte must survive.
        memset(out, 0xEE, sizeof out);
        EXPECT_EQ(HvAdecPcmGet(h, &info, out), HVADEC_FAIL) << std::hex << c.address << " " << c.length;
        EXPECT_EQ(out[0], 0xEE);
        // A refused block is not handed back to the driver as read.
        EXPECT_TRUE(sim::journal("HApi_AUDIO_SetAudioParam2").empty());
    }
    HvAdecPcmInfo info{1, v.pcmBase, 4};
    EXPECT_EQ(HvAdecPcmGet(h, &info, nullptr), HVADEC_NULL_POINTER);
    // &info only serves as some destination that is not null; the missing block description has to
    // be noticed first.
    EXPECT_EQ(HvAdecPcmGet(h, nullptr, &info), HVADEC_NULL_POINTER);
}

namespace {

// The input port's private record: magic at 28, source address at 32, count at 88.
struct SecRecord {
    uint8_t bytes[96] = {};
    // memcpy puts each field at its byte offset without alignment or padding getting in the way.
    // Only the pointer is stored, not the data, so `source` must stay alive until the check has
    // run.
    void set(uint32_t magic, const void* source, uint32_t count) {
        memcpy(bytes + 28, &magic, 4);
        memcpy(bytes + 32, &source, sizeof source);
        memcpy(bytes + 88, &count, 4);
    }
};

// The header is flagged as carrying extra data and points into `rec`, so a test that fills `rec`
// afterwards needs no further change to the header.
class SecInfo : public AdecTest {
protected:
    void SetUp() override {
        AdecTest::SetUp();
        h = openInit(HVADEC_CODEC_AAC);
        ASSERT_NE(h, nullptr);
        hdr.nFlags = HVADEC_OMX_FLAG_EXTRADATA;
        hdr.pInputPortPrivate = rec.bytes;
    }
    void TearDown() override {
        HvAdecClose(h);
        AdecTest::TearDown();
    }
    HvAdecHandle* h = nullptr;
    HvAdecOmxBufferHeader hdr{};
    SecRecord rec;
};

}  // namespace

// These offsets hold for 8-byte pointers. A field added, resized or moved ahead of one of them
// shifts it, and code built against the standard header would then read other bytes.
TEST_F(SecInfo, HeaderFieldsSitInTheStandardOrder) {
    EXPECT_EQ(offsetof(HvAdecOmxBufferHeader, pBuffer), 8u);
    EXPECT_EQ(offsetof(HvAdecOmxBufferHeader, pInputPortPrivate), 48u);
    EXPECT_EQ(offsetof(HvAdecOmxBufferHeader, nTimeStamp), 88u);
    EXPECT_EQ(offsetof(HvAdecOmxBufferHeader, nFlags), 96u);
    EXPECT_EQ(offsetof(HvAdecOmxBufferHeader, nInputPortIndex), 104u);
}

TEST_F(SecInfo, BlockIsCopiedFromTheSourcePlusFour) {
    // Four leading bytes that are not copied, then the 80 of the block.
    auto src = pattern(4 + 80, 0x30);
    rec.set(HVADEC_SEC_MAGIC, src.data(), 3);  // (3 + 7) * 8 = 80 bytes
    EXPECT_EQ(HvAdecPreCheckSecInfo(h, &hdr, 0), HVADEC_SECURE);
    ASSERT_EQ(h->u8SecFlag, 1);
    ASSERT_NE(h->pSecBlock, nullptr);
    EXPECT_EQ(memcmp(h->pSecBlock, src.data() + 4, 80), 0);
    // The release clears the flag and the pointer together, so the handle does not point at freed
    // memory.
    HvAdecReleaseSecInfo(h);
    EXPECT_EQ(h->u8SecFlag, 0);
    EXPECT_EQ(h->pSecBlock, nullptr);
}

// The check answers secure when a block was taken or when the caller's value is not 0, while
// u8SecFlag tells only whether a block is held. Row three has value 3 and a foreign magic: secure,
// yet flag 0. The message about missing extra data depends on the header flag and the record, not
// on the magic.
TEST_F(SecInfo, Results) {
    // A count of 1 gives (1 + 7) * 8 = 64 bytes after the 4 skipped ones.
    auto src = pattern(4 + 64, 1);
    struct Case {
        const char* what;
        uint32_t flags;
        bool record;
        uint32_t magic;
        uint8_t value;
        int result;
        int flag;
        int noExtradata;
    } cases[] = {
        {"secure block", 0x40, true, HVADEC_SEC_MAGIC, 0, HVADEC_SECURE, 1, 0},
        {"other magic", 0x40, true, 0x7F000002, 0, HVADEC_NOT_SECURE, 0, 0},
        {"other magic, value", 0x40, true, 0x7F000002, 3, HVADEC_SECURE, 0, 0},
        {"no extra data flag", 0x01, true, HVADEC_SEC_MAGIC, 0, HVADEC_NOT_SECURE, 0, 1},
        {"flag without record", 0x40, false, HVADEC_SEC_MAGIC, 0, HVADEC_NOT_SECURE, 0, 1},
        {"flag without record, value", 0x40, false, HVADEC_SEC_MAGIC, 1, HVADEC_SECURE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.set(c.magic, src.data(), 1);
        hdr.nFlags = c.flags;
        hdr.pInputPortPrivate = c.record ? rec.bytes : nullptr;
        StderrCapture log;
        EXPECT_EQ(HvAdecPreCheckSecInfo(h, &hdr, c.value), c.result);
        EXPECT_EQ(h->u8SecFlag, c.flag);
        // The value is stored whatever the result was.
        EXPECT_EQ(h->u8SecValue, c.value);
        EXPECT_EQ(log.count("HvAdecPreCheckSecInfo: no extradata !"), c.noExtradata);
        // Lets the next row begin without the block a secure row leaves on the handle.
        HvAdecReleaseSecInfo(h);
    }
}

// Two pre-checks and a close leave nothing behind (the leak checker of the sanitizer build
// sees it), and the second pre-check starts from a clear flag.
TEST_F(SecInfo, HeldBlockIsReleasedBySecondCheckAndClose) {
    auto src = pattern(4 + 64, 2);
    rec.set(HVADEC_SEC_MAGIC, src.data(), 1);
    ASSERT_EQ(HvAdecPreCheckSecInfo(h, &hdr, 0), HVADEC_SECURE);
    // Without the flag the second check finds no extra data, so the held block has to go without a
    // new one taking its place.
    hdr.nFlags = 0;
    EXPECT_EQ(HvAdecPreCheckSecInfo(h, &hdr, 0), HVADEC_NOT_SECURE);
    EXPECT_EQ(h->pSecBlock, nullptr);
    hdr.nFlags = HVADEC_OMX_FLAG_EXTRADATA;
    // Two secure checks in a row: the second has to free the first one's block before it keeps its
    // own, and the close frees the last.
    ASSERT_EQ(HvAdecPreCheckSecInfo(h, &hdr, 0), HVADEC_SECURE);
    ASSERT_EQ(HvAdecPreCheckSecInfo(h, &hdr, 0), HVADEC_SECURE);
    EXPECT_EQ(HvAdecClose(h), HVADEC_OK);
    // TearDown closes `h`, so it needs a live handle in place of the one just closed.
    h = openInit(HVADEC_CODEC_AAC);
}

// The length is worked out in 64 bits and capped: a huge count no longer reads far past the source.
TEST_F(SecInfo, OversizedCountCopiesNothing) {
    std::vector<uint8_t> src(4 + HVADEC_SEC_BLOCK_MAX, 0x11);
    // (8185 + 7) * 8 = 65536 is the largest block taken here, and 8186 already gives 65544. In 32
    // bits the counts 0x1FFFFFFF and 0xFFFFFFFF would both shrink to 48 bytes and 0xFFFFFFF9 to 0,
    // and so slip under the cap.
    struct Case {
        uint32_t count;
        int flag;
    } cases[] = {{8185, 1}, {8186, 0}, {0x1FFFFFFF, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFF9, 0}};
    for (const Case& c : cases) {
        rec.set(HVADEC_SEC_MAGIC, src.data(), c.count);
        EXPECT_EQ(HvAdecPreCheckSecInfo(h, &hdr, 0), c.flag ? HVADEC_SECURE : HVADEC_NOT_SECURE) << c.count;
        EXPECT_EQ(h->u8SecFlag, c.flag) << c.count;
        EXPECT_EQ(h->pSecBlock != nullptr, c.flag == 1) << c.count;
        HvAdecReleaseSecInfo(h);
    }
    // The magic and the count are fine here, so it is the null source address that must be caught
    // before a copy.
    rec.set(HVADEC_SEC_MAGIC, nullptr, 1);
    EXPECT_EQ(HvAdecPreCheckSecInfo(h, &hdr, 0), HVADEC_NOT_SECURE);
}

namespace {

class Dumps : public AdecTest {
protected:
    // rfind at position 0 matches only names that begin with `stem`. The directory's order is
    // unspecified, hence the sort.
    std::vector<std::string> dumpFiles(const std::string& stem) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(root / "/data"))
            if (e.path().filename().string().rfind(stem, 0) == 0) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Files this process holds open whose names contain `part`.
    static int openFiles(const std::string& part) {
        // Each entry of /proc/self/fd is a link to the open file. With the error_code form an
        // entry that cannot be read is skipped, where the other form would throw.
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            auto target = std::filesystem::read_symlink(e.path(), ec);
            if (!ec && target.string().find(part) != std::string::npos) ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(Dumps, PrivateFilesWithDistinctNumbers) {
    property_set("halvo.media.adec.dump_es", "1");
    property_set("halvo.media.adec.dump_pcm", "true");
    StderrCapture log;
    HvAdecHandle* a = nullptr;
    HvAdecHandle* b = nullptr;
    // Two decoders opened at once each get their own files.
    std::thread t1([&] { HvAdecOpen(HVADEC_CODEC_AC3, &a); });
    std::thread t2([&] { HvAdecOpen(HVADEC_CODEC_MP3, &b); });
    t1.join();
    t2.join();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(log.count("ES dump turned ON"), 2);
    EXPECT_EQ(log.count("PCM dump turned ON"), 2);
    std::vector<std::string> files = dumpFiles("adec_es_dump_");
    std::vector<std::string> pcm = dumpFiles("adec_pcm_dump_");
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(pcm.size(), 2u);
    files.insert(files.end(), pcm.begin(), pcm.end());
    std::set<std::string> numbers;
    for (const std::string& f : files) {
        // Only the owner may read or write a dump, as it holds the media that was played.
        struct stat st;
        ASSERT_EQ(stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
        std::string name = std::filesystem::path(f).filename().string();
        numbers.insert(name.substr(name.size() - 6, 2));  // "NN.bin"
        EXPECT_EQ(name.substr(name.size() - 4), ".bin");
    }
    // The numbers have to differ between the ES and the PCM files as well, not just within each
    // kind.
    EXPECT_EQ(numbers.size(), 4u);
    EXPECT_EQ(openFiles("adec_"), 4);
    HvAdecClose(a);
    HvAdecClose(b);
    // Closing a decoder closes both of its dump files.
    EXPECT_EQ(openFiles("adec_"), 0);
}

TEST_F(Dumps, PlantedLinksAreNotFollowed) {
    property_set("halvo.media.adec.dump_es", "1");
    std::string target = root / "/data/elsewhere";
    { std::ofstream(target) << "keep"; }
    // Takes all of the hundred two-digit names, so that no free number is left to fall back on.
    for (int n = 0; n < 100; ++n) {
        char name[64];
        snprintf(name, sizeof name, "/data/adec_es_dump_%02d.bin", n);
        std::filesystem::create_symlink(target, root / name);
    }
    StderrCapture log;
    HvAdecHandle* h = nullptr;
    ASSERT_EQ(HvAdecOpen(HVADEC_CODEC_AC3, &h), HVADEC_OK);
    EXPECT_EQ(log.count("es_dump_fd open failed!!"), 1);
    // A dump that cannot be opened does not stop the decoder from opening; it only leaves the dump
    // pointer null.
    EXPECT_EQ(h->pEsDump, nullptr);
    HvAdecClose(h);
    // The file behind the links was neither truncated nor written to.
    EXPECT_EQ(readFile(target), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST_F(Dumps, NoSlotClosesTheDumps) {
    property_set("halvo.media.adec.dump_es", "1");
    property_set("halvo.media.adec.dump_pcm", "1");
    // With all three slots taken the open fails, but only after the dump files were created: two
    // files remain in the folder and no descriptor may remain with them.
    for (int s = 0; s < 3; ++s) sim::setSlotBusy(s, true);
    HvAdecHandle* h = nullptr;
    EXPECT_EQ(HvAdecOpen(HVADEC_CODEC_AC3, &h), HVADEC_FAIL);
    EXPECT_EQ(dumpFiles("adec_").size(), 2u);
    EXPECT_EQ(openFiles("adec_"), 0);
}

TEST_F(Dumps, OffOrMissingFolder) {
    for (const char* value : {"0", "", "TRUE", "yes"}) {  // only "1" and "true" turn dumps on
        property_set("halvo.media.adec.dump_es", value);
        HvAdecHandle* h = nullptr;
        ASSERT_EQ(HvAdecOpen(HVADEC_CODEC_AC3, &h), HVADEC_OK);
        EXPECT_EQ(h->pEsDump, nullptr) << value;
        HvAdecClose(h);
    }
    EXPECT_TRUE(dumpFiles("adec_").empty());
    // Without the folder the dump cannot be created, and the open must still succeed, with one
    // logged line.
    std::filesystem::remove_all(root / "/data");
    property_set("halvo.media.adec.dump_pcm", "1");
    StderrCapture log;
    HvAdecHandle* h = nullptr;
    ASSERT_EQ(HvAdecOpen(HVADEC_CODEC_AC3, &h), HVADEC_OK);
    EXPECT_EQ(log.count("pcm_dump_fd open failed!!"), 1);
    HvAdecClose(h);
}
