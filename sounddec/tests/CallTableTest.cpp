// The driver calls each HvAdec function makes, read back from the driver stand-in's journal.
#include "AdecTest.h"
#include "HvAdecHandle.h"

#include <cstring>

using namespace adectest;

namespace {

using Calls = std::vector<std::string>;

std::string P(int id, int code, uint64_t value) {
    return "P " + std::to_string(id) + " " + std::to_string(code) + " " + std::to_string(value);
}
std::string I(int id, int code) { return "I " + std::to_string(id) + " " + std::to_string(code); }
std::string fail(const std::string& call) { return call + " fail"; }

std::string hexOf(const void* p, size_t n) {
    std::string out;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof b, "%02x", static_cast<const uint8_t*>(p)[i]);
        out += b;
    }
    return out;
}

class CallTable : public AdecTest {};

}  // namespace

TEST_F(CallTable, OpenAsksSlotsTwoOneZeroTwiceEach) {
    struct Case {
        const char* what;
        std::vector<int> busy;
        const char* dsp1;
        int result;
        int slot;
        Calls calls;
        int warnings;
    } cases[] = {
        {"free slots", {}, "", HVADEC_OK, 2, {P(2, 18, 0x10)}, 0},
        {"2 and 1 busy", {2, 1}, "", HVADEC_OK, 0,
         {fail(P(2, 18, 0x10)), fail(P(2, 18, 0x10)), fail(P(1, 18, 0x10)), fail(P(1, 18, 0x10)), P(0, 18, 0x10)}, 2},
        {"2 busy, second try on 1", {2}, "", HVADEC_OK, 1, {fail(P(2, 18, 0x10)), fail(P(2, 18, 0x10)), P(1, 18, 0x10)}, 1},
        {"all busy", {0, 1, 2}, "", HVADEC_FAIL, -1,
         {fail(P(2, 18, 0x10)), fail(P(2, 18, 0x10)), fail(P(1, 18, 0x10)), fail(P(1, 18, 0x10)),
          fail(P(0, 18, 0x10)), fail(P(0, 18, 0x10))},
         3},
        {"dsp1 TRUE", {}, "TRUE", HVADEC_OK, 0, {P(0, 18, 0x10)}, 0},
        {"dsp1 1, slot 0 busy", {0}, "1", HVADEC_FAIL, -1, {fail(P(0, 18, 0x10)), fail(P(0, 18, 0x10))}, 1},
        {"dsp1 other value", {}, "yes", HVADEC_OK, 2, {P(2, 18, 0x10)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::reset();
        for (int s : c.busy) sim::setSlotBusy(s, true);
        property_set("test.adec.dsp1", c.dsp1);
        StderrCapture log;
        HvAdecHandle* h = nullptr;
        EXPECT_EQ(HvAdecOpen(HVADEC_CODEC_AC3, &h), c.result);
        EXPECT_EQ(audioCalls(), c.calls);
        EXPECT_EQ(log.count("No Resource for decoder(AC3) Check Again !!"), c.warnings);
        if (c.result == HVADEC_OK) {
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(HvAdecGetDecID(h), c.slot);
            EXPECT_EQ(log.count("ADEC ID " + std::to_string(c.slot) + " Reload decoder(AC3) OK !!"), 1);
            HvAdecClose(h);
        } else {
            EXPECT_EQ(log.count("No Resource for decoder(AC3) !!"), 1);
        }
    }
}

TEST_F(CallTable, OpenWithResetPropertyFreesEverySlotFirst) {
    for (const char* value : {"1", "true", "True"}) {
        SCOPED_TRACE(value);
        sim::reset();
        property_set("halvo.media.adec.reset", value);
        StderrCapture log;
        HvAdecHandle* h = nullptr;
        ASSERT_EQ(HvAdecOpen(HVADEC_CODEC_MP3, &h), HVADEC_OK);
        EXPECT_EQ(audioCalls(), (Calls{P(0, 19, 0), P(1, 19, 0), P(2, 19, 0), P(2, 18, 0x8)}));
        char v[PROPERTY_VALUE_MAX];
        property_get("halvo.media.adec.reset", v, "");
        EXPECT_STREQ(v, "0");
        EXPECT_EQ(log.count("force reload audio dsp codec !!"), 1);
        EXPECT_EQ(log.count("FORCE FREE ALL DSP RESOURCE START !!!!!!!!!"), 1);
        EXPECT_EQ(log.count("FORCE FREE ALL DSP RESOURCE END !!!!!!!!!"), 1);
        HvAdecClose(h);
    }
}

TEST_F(CallTable, OpenRefusesUnknownTypes) {
    for (int type : {0, 19, -1, 0x100}) {
        sim::clearJournal();
        StderrCapture log;
        HvAdecHandle* h = reinterpret_cast<HvAdecHandle*>(0x1);
        EXPECT_EQ(HvAdecOpen(type, &h), HVADEC_FAIL);
        EXPECT_EQ(h, reinterpret_cast<HvAdecHandle*>(0x1));
        EXPECT_TRUE(audioCalls().empty());
        char line[96];
        snprintf(line, sizeof line, "_HvAdecCodecTypeToAudioDriverType, unknow audio type=0x%x", type);
        EXPECT_EQ(log.count(line), 1) << log.text();
    }
}

TEST_F(CallTable, EveryTypeAllocatesItsMask) {
    const uint32_t masks[] = {0,      0x4,   0x8,      0x40,     0x10,     0x2000,   0x40000,  0x80000,  0x1000, 0x8000,
                              0x2,    0x800, 0x100000, 0x4000,   0x400000, 0x200000, 0x800000, 0x800000, 0x20};
    const char* names[] = {"",     "MPEG",  "MP3", "AAC",  "AC3",           "DTS",    "AMR-NB",        "AMR-WB", "COOK",
                           "VORBIS", "XPCM", "WMA", "DRA", "FLAC", "TRUEHD_BYPASS", "DTSLBR", "DTS_HD_BYPASS", "DTS_HD",
                           "AC3P"};
    for (int type = 1; type <= 18; ++type) {
        sim::reset();
        StderrCapture log;
        HvAdecHandle* h = nullptr;
        ASSERT_EQ(HvAdecOpen(type, &h), HVADEC_OK) << type;
        EXPECT_EQ(audioCalls(), Calls{P(2, 18, masks[type])}) << type;
        EXPECT_EQ(log.count(std::string("Reload decoder(") + names[type] + ") OK !!"), 1) << type;
        HvAdecClose(h);
    }
}

TEST_F(CallTable, InitCloseAndReset) {
    HvAdecHandle* h = nullptr;
    ASSERT_EQ(HvAdecOpen(HVADEC_CODEC_AAC, &h), HVADEC_OK);
    sim::clearJournal();
    StderrCapture log;
    ASSERT_EQ(HvAdecInit(h), HVADEC_OK);
    sim::SlotView v = sim::slot(2);
    const uint32_t esOffset = v.esBase - v.madBase;
    ASSERT_NE(esOffset, 0u);
    EXPECT_EQ(audioCalls(), (Calls{P(2, 21, 2), P(2, 8, 0), I(2, 29), I(2, 23), I(2, 24), I(2, 25), I(2, 26),
                                   P(2, 16, esOffset), P(2, 15, 1), P(2, 20, 1), P(2, 22, 0x1100)}));
    char line[128];
    snprintf(line, sizeof line, "ID 2 MAD base=%p", reinterpret_cast<void*>(static_cast<uintptr_t>(v.madBase)));
    EXPECT_EQ(log.count(line), 1) << log.text();
    snprintf(line, sizeof line, "ID 2 ES  base=%p, Size=0x%x (%u)",
             reinterpret_cast<void*>(static_cast<uintptr_t>(v.esBase)), v.esSize, v.esSize);
    EXPECT_EQ(log.count(line), 1) << log.text();
    snprintf(line, sizeof line, "ID 2 PCM base=%p, Size=0x%x (%u)",
             reinterpret_cast<void*>(static_cast<uintptr_t>(v.pcmBase)), v.pcmSize, v.pcmSize);
    EXPECT_EQ(log.count(line), 1) << log.text();
    // The handle's view of the rings.
    EXPECT_EQ(h->u32EsBase, v.esBase);
    EXPECT_EQ(h->u32EsEnd, v.esBase + v.esSize);
    EXPECT_EQ(h->u32EsWrite, v.esBase);
    EXPECT_EQ(h->u32EsSize, v.esSize);
    EXPECT_EQ(h->u32EsOffset, esOffset);
    EXPECT_EQ(h->u32PcmBase, v.pcmBase);
    EXPECT_EQ(h->u32PcmEnd, v.pcmBase + v.pcmSize);
    EXPECT_EQ(h->u32PcmRead, v.pcmBase);
    EXPECT_EQ(h->u32PcmSize, v.pcmSize);
    EXPECT_EQ(h->u32PcmOffset, v.pcmBase - v.madBase);
    EXPECT_EQ(h->u32PcmCounter, 0u);

    h->u32EsWrite += 100;
    h->u32PcmRead += 200;
    h->u32PcmCounter = 9;
    sim::clearJournal();
    EXPECT_EQ(HvAdecReset(h), HVADEC_OK);
    EXPECT_EQ(audioCalls(), (Calls{I(2, 29), P(2, 16, esOffset)}));
    EXPECT_EQ(h->u32EsWrite, v.esBase);
    EXPECT_EQ(h->u32PcmRead, v.pcmBase);
    EXPECT_EQ(h->u32PcmCounter, 0u);

    sim::clearJournal();
    EXPECT_EQ(HvAdecClose(h), HVADEC_OK);
    EXPECT_EQ(audioCalls(), (Calls{P(2, 21, 2), P(2, 8, 0), P(2, 16, esOffset), P(2, 20, 0), P(2, 19, 0)}));
    EXPECT_FALSE(sim::slot(2).allocated);
}

TEST_F(CallTable, CloseReportsAFailedFree) {
    HvAdecHandle* h = openInit(HVADEC_CODEC_AC3);
    sim::failCall("HApi_AUDIO_SetAudioParam2", 19);
    StderrCapture log;
    EXPECT_EQ(HvAdecClose(h), HVADEC_OK);
    EXPECT_EQ(log.count("ADEC ID 2 Free Decoder Fail !!"), 1);
}

TEST_F(CallTable, PlayCommands) {
    struct Case {
        int command;
        Calls calls;
        int warnings;
    } cases[] = {
        {1, {P(2, 8, 8), P(2, 21, 3)}, 0},
        {2, {P(2, 8, 6)}, 0},
        {0, {P(2, 21, 2), P(2, 8, 0)}, 0},
        {9, {P(2, 21, 2), P(2, 8, 0)}, 1},
    };
    HvAdecHandle* h = openInit(HVADEC_CODEC_MP3);
    for (const Case& c : cases) {
        sim::clearJournal();
        StderrCapture log;
        EXPECT_EQ(HvAdecSetPlayControl(h, c.command), HVADEC_OK) << c.command;
        EXPECT_EQ(audioCalls(), c.calls) << c.command;
        EXPECT_EQ(log.count("UN-SUPPORT PLAY COMMAND (9) !! STOP DECODE !!"), c.warnings);
    }
    // Only the last driver call decides.
    sim::failCall("HApi_AUDIO_SetAudioParam2", 21, 1);
    StderrCapture log;
    EXPECT_EQ(HvAdecSetPlayControl(h, 1), HVADEC_DRIVER_FAIL);
    EXPECT_EQ(log.count("CAN NOT SET AUDIO PLAY COMMAND (1) !!!"), 1);
    sim::failCall("HApi_AUDIO_SetAudioParam2", 21, 1);
    EXPECT_EQ(HvAdecSetPlayControl(h, 0), HVADEC_OK);
    HvAdecClose(h);
}

TEST_F(CallTable, FrameCountPcmDiffAndItsAdvisoryFailure) {
    HvAdecHandle* h = openInit(HVADEC_CODEC_MP3);
    EXPECT_EQ(HvAdecSetNeedDecodeFrameNum(h, 7), HVADEC_OK);
    EXPECT_EQ(HvAdecSetPCMDiff(h, 0x1234), HVADEC_OK);
    EXPECT_EQ(HvAdecSetPCMDiff(h, 0xF), HVADEC_OK);
    EXPECT_EQ(audioCalls(), (Calls{P(2, 15, 7), P(2, 22, 0x123), P(2, 22, 0)}));
    sim::failCall("HApi_AUDIO_SetAudioParam2", 22, 1);
    sim::failCall("HApi_AUDIO_SetAudioParam2", 15, 1);
    StderrCapture log;
    EXPECT_EQ(HvAdecSetPCMDiff(h, 0x100), HVADEC_OK);
    EXPECT_EQ(log.count("Setup SPDIF PCM level Fail !!!"), 1);
    EXPECT_EQ(HvAdecSetNeedDecodeFrameNum(h, 3), HVADEC_DRIVER_FAIL);
    EXPECT_EQ(log.count("CAN NOT SET AUDIO NEED DECODE FRAME NUMBER (3) !!!"), 1);
    HvAdecClose(h);
}

TEST_F(CallTable, XpcmDriverRecord) {
    struct Case {
        uint32_t type;
        uint32_t driverType;
        bool unknown;
    } cases[] = {{0, 1, false}, {1, 2, false}, {2, 6, false}, {3, 7, false}, {4, 17, false}, {9, 1, true}};
    HvAdecHandle* h = openInit(HVADEC_CODEC_XPCM);
    for (const Case& c : cases) {
        sim::clearJournal();
        StderrCapture log;
        HvAdecXpcmParam p{c.type, 44100, 0x0400, 0x0100, 2, 16};
        ASSERT_EQ(HvAdecSetXpcmParam(h, &p), HVADEC_OK);
        std::vector<sim::Call> calls = sim::journal("HApi_AUDIO_SetAudioParam2");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[1], 13);
        const uint8_t expected[12] = {static_cast<uint8_t>(c.driverType), 0, 0, 0, 0x44, 0xAC, 0x00, 0x04,
                                      0x00, 0x01, 1, 16};
        EXPECT_EQ(calls[0].data, hexOf(expected, 12)) << c.type;
        EXPECT_EQ(log.count("UNKNOW XPCM TYPE (9) !!"), c.unknown ? 1 : 0);
        EXPECT_EQ(log.count("Set XPCM: Type           " + std::to_string(c.driverType)), 1) << log.text();
        EXPECT_EQ(log.count("Set XPCM: Channels       1"), 1);
        EXPECT_EQ(log.count("Set XPCM: SampleRate     44100"), 1);
        EXPECT_EQ(log.count("Set XPCM: BlockSize      1024"), 1);
        EXPECT_EQ(log.count("Set XPCM: SamplePerBlock 256"), 1);
        EXPECT_EQ(log.count("Set XPCM: BitsPerSample  16"), 1);
    }
    HvAdecXpcmParam p{};
    EXPECT_EQ(HvAdecSetXpcmParam(h, nullptr), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecSetXpcmParam(nullptr, &p), HVADEC_NULL_POINTER);
    sim::failCall("HApi_AUDIO_SetAudioParam2", 13, 1);
    StderrCapture log;
    p.u8Channels = 1;
    EXPECT_EQ(HvAdecSetXpcmParam(h, &p), HVADEC_DRIVER_FAIL);
    EXPECT_EQ(log.count("CAN NOT SET XPCM PARAM !!!"), 1);
    HvAdecClose(h);
}

TEST_F(CallTable, CookRecordIsWidenedByteForByte) {
    HvAdecHandle* h = openInit(HVADEC_CODEC_COOK);
    HvAdecCookParam p;
    memset(&p, 0, sizeof p);
    p.u8NumCodecs = 2;
    p.u8Channels[0] = 1;
    p.u8Channels[1] = 2;
    p.u16Regions[0] = 0x0102;
    p.u16Regions[1] = 0x0304;
    p.u16CplStart[0] = 0x0506;
    p.u16CplStart[1] = 0x0708;
    p.u16CplQbits[0] = 0x090A;
    p.u16CplQbits[1] = 0x0B0C;
    p.u16FrameSize[0] = 0x0D0E;
    p.u16FrameSize[1] = 0x0F10;
    p.u16Samples = 0x1112;
    p.u16SampleRate = 44100;
    StderrCapture log;
    ASSERT_EQ(HvAdecSetCookParam(h, &p), HVADEC_OK);
    std::vector<sim::Call> calls = sim::journal("HApi_AUDIO_SetAudioParam2");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[1], 12);
    EXPECT_EQ(calls[0].data,
              "0100" "0200" "0000" "0000" "0000"   // channels
              "0201" "0403" "0000" "0000" "0000"   // regions
              "0605" "0807" "0000" "0000" "0000"   // cplStart
              "0a09" "0c0b" "0000" "0000" "0000"   // cplQbits
              "0e0d" "100f" "0000" "0000" "0000"   // frame size
              "0200" "1211" "44ac");
    for (const char* line : {"NumCodecs=2", "SampleRate=44100", "Samples=4370", "Channels[1]=2", "Regions[1]=772",
                             "cplStart[0]=1286", "cplQbits[1]=2828", "FrameSize[0]=3342"})
        EXPECT_EQ(log.count(line), 1) << line;
    EXPECT_EQ(log.count("Channels[2]"), 0);
    EXPECT_EQ(HvAdecSetCookParam(h, nullptr), HVADEC_NULL_POINTER);
    sim::failCall("HApi_AUDIO_SetAudioParam2", 12, 1);
    EXPECT_EQ(HvAdecSetCookParam(h, &p), HVADEC_DRIVER_FAIL);
    EXPECT_EQ(log.count("CAN NOT SET COOK PARAM !!!"), 1);
    HvAdecClose(h);
}

// The records hold 5 codecs: a larger count must not read or write past them.
TEST_F(CallTable, CookCountAboveFiveIsCutToFive) {
    HvAdecHandle* h = openInit(HVADEC_CODEC_COOK);
    HvAdecCookParam p;
    memset(&p, 0, sizeof p);
    p.u8NumCodecs = 7;
    for (int i = 0; i < 5; ++i) {
        p.u8Channels[i] = static_cast<uint8_t>(i + 1);
        p.u16FrameSize[i] = static_cast<uint16_t>(0x100 + i);
    }
    p.u16Samples = 0x2222;  // what a 6th and 7th codec would read
    StderrCapture log;
    ASSERT_EQ(HvAdecSetCookParam(h, &p), HVADEC_OK);
    std::vector<uint8_t> r = sim::slot(2).record12;
    ASSERT_EQ(r.size(), 56u);
    HvAdecCookDriverRecord d;
    memcpy(&d, r.data(), sizeof d);
    EXPECT_EQ(d.u16NumCodecs, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.u16Channels[i], i + 1);
        EXPECT_EQ(d.u16FrameSize[i], 0x100 + i);
    }
    EXPECT_EQ(d.u16Samples, 0x2222);
    EXPECT_EQ(log.count("Channels[4]=5"), 1);
    EXPECT_EQ(log.count("Channels[5]"), 0);
    HvAdecClose(h);
}

TEST_F(CallTable, AudioDelay) {
    struct Case {
        uint32_t ms;
        int result;
        bool called;
    } cases[] = {{31, HVADEC_NULL_POINTER, false}, {401, HVADEC_NULL_POINTER, false}, {32, HVADEC_OK, true},
                 {400, HVADEC_OK, true},           {0, HVADEC_NULL_POINTER, false}};
    for (const Case& c : cases) {
        sim::clearJournal();
        EXPECT_EQ(HvAdecSetAudioDelay(c.ms), c.result) << c.ms;
        std::vector<sim::Call> calls = sim::journal("HApi_SND_SetParam1");
        ASSERT_EQ(calls.size(), c.called ? 1u : 0u) << c.ms;
        if (c.called) {
            EXPECT_EQ(calls[0].args, (std::vector<int64_t>{15, c.ms}));
        }
    }
    sim::failCall("HApi_SND_SetParam1", 15, 1);
    EXPECT_EQ(HvAdecSetAudioDelay(100), HVADEC_DRIVER_FAIL);

    struct Reading {
        uint32_t driver, us;
    } readings[] = {{500, 400000}, {400, 400000}, {100, 100000}, {32, 32000}, {10, 32000}, {0, 32000}};
    for (const Reading& r : readings) {
        sim::setAudioDelayReading(r.driver);
        uint32_t us = 0;
        EXPECT_EQ(HvAdecGetAudioDelay(&us), HVADEC_OK);
        EXPECT_EQ(us, r.us) << r.driver;
    }
    EXPECT_EQ(HvAdecGetAudioDelay(nullptr), HVADEC_NULL_POINTER);
    EXPECT_EQ(sim::journal("HApi_SND_GetParam1").back().args, std::vector<int64_t>{14});
}

TEST_F(CallTable, SampleRateIndices) {
    HvAdecHandle* h = openInit(HVADEC_CODEC_AAC);
    const int rates[] = {-1, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, -1};
    for (int index = 0; index <= 10; ++index) {
        sim::overrideInfo(2, 1, index);
        EXPECT_EQ(HvAdecGetSampleRate(h), rates[index]) << index;
    }
    sim::failCall("HApi_AUDIO_GetAudioInfo2", 1, 1);
    EXPECT_EQ(HvAdecGetSampleRate(h), -1);
    EXPECT_EQ(HvAdecGetSampleRate(nullptr), -1);
    HvAdecClose(h);
}

TEST_F(CallTable, DecoderIdIsSigned8Bit) {
    HvAdecHandle* h = openInit(HVADEC_CODEC_AAC);
    EXPECT_EQ(HvAdecGetDecID(h), 2);
    EXPECT_EQ(HvAdecGetDecID(nullptr), -1);
    int32_t saved = h->s32DecId;
    for (auto [stored, seen] : {std::pair<int32_t, int>{0xFF, -1}, {0x102, 2}, {0x80, -128}, {-1, -1}}) {
        h->s32DecId = stored;
        EXPECT_EQ(HvAdecGetDecID(h), seen) << stored;
    }
    h->s32DecId = saved;
    HvAdecClose(h);
}

TEST_F(CallTable, DownmixOnlyOnAc3) {
    HvAdecHandle* mp3 = openInit(HVADEC_CODEC_MP3);
    StderrCapture log;
    EXPECT_EQ(HvAdecSetDolbyDownmixMode(mp3, 1), HVADEC_NOT_AC3);
    EXPECT_TRUE(audioCalls().empty());
    EXPECT_EQ(log.count("HvAdecSetDolbyDownmixMode: ADEC ID 2 is not AC3 (MP3) !!"), 1);
    HvAdecClose(mp3);

    HvAdecHandle* ac3 = openInit(HVADEC_CODEC_AC3);
    struct Case {
        int mode;
        uint32_t value;
    } cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
    for (const Case& c : cases) {
        sim::clearJournal();
        EXPECT_EQ(HvAdecSetDolbyDownmixMode(ac3, c.mode), HVADEC_OK);
        EXPECT_EQ(audioCalls(), Calls{"HApi_AUDIO_SetAC3Info(6, " + std::to_string(c.value) + ", 0) = 1"});
        EXPECT_EQ(sim::ac3Downmix(), c.value);
    }
    EXPECT_EQ(log.count("HvAdecSetDolbyDownmixMode: ADEC ID 2 AC3 setup downmix mode 3 OK !!"), 1);
    sim::failCall("HApi_AUDIO_SetAC3Info", 6, 1);
    EXPECT_EQ(HvAdecSetDolbyDownmixMode(ac3, 2), HVADEC_DRIVER_FAIL);
    EXPECT_EQ(log.count("HvAdecSetDolbyDownmixMode: ADEC ID 2 AC3 setup downmix mode 2 Fail !!"), 1);
    HvAdecClose(ac3);
}

TEST_F(CallTable, LevelTrueHdR2AndAccumulatedCount) {
    HvAdecHandle* h = openInit(HVADEC_CODEC_AC3);
    const uint32_t size = sim::slot(2).esSize;
    struct Level {
        uint32_t level;
        int full;
        int freeSpace;
    } levels[] = {{0, 0, static_cast<int>(size)},
                  {size - 8193, 0, 8193},
                  {size - 8192, 1, 8192},
                  {size, 1, 0},
                  {size + 5, 1, 0}};
    for (const Level& l : levels) {
        sim::overrideEsLevel(2, l.level);
        int full = -1;
        EXPECT_EQ(HvAdecCheckEsFull(h, &full), HVADEC_OK);
        EXPECT_EQ(full, l.full) << l.level;
        EXPECT_EQ(HvAdecGetESFreeSpace(h), l.freeSpace) << l.level;
    }
    int full = 0;
    EXPECT_EQ(HvAdecCheckEsFull(h, nullptr), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecCheckEsFull(nullptr, &full), HVADEC_NULL_POINTER);
    StderrCapture log;
    sim::failCall("HApi_AUDIO_GetAudioInfo2", 22, 2);
    EXPECT_EQ(HvAdecCheckEsFull(h, &full), HVADEC_ES_LEVEL_FAIL);
    EXPECT_EQ(HvAdecGetESFreeSpace(h), 0);
    EXPECT_EQ(HvAdecGetESFreeSpace(nullptr), 0);
    EXPECT_EQ(log.count("HvAdecCheckEsFull: Can not Get ES Level !!"), 1);
    EXPECT_EQ(log.count("HvAdecGetESFreeSpace: Can not Get ES Level !!"), 1);
    EXPECT_EQ(log.count("HvAdecGetESFreeSpace: pHandle can not be NULL !!"), 1);

    uint32_t v = 0;
    sim::overrideInfo(2, 28, 0x1234);
    EXPECT_EQ(HvAdecGetAccumEsCnt(h, &v), HVADEC_OK);
    EXPECT_EQ(v, 0x2468u);
    EXPECT_EQ(HvAdecGetAccumEsCnt(h, nullptr), HVADEC_NULL_POINTER);
    sim::failCall("HApi_AUDIO_GetAudioInfo2", 28, 1);
    EXPECT_EQ(HvAdecGetAccumEsCnt(h, &v), HVADEC_FAIL);
    EXPECT_EQ(log.count("HvAdecGetAccumEsCnt: Can not Get Accum ES Cnt !!"), 1);

    for (auto [driver, seen] : {std::pair<uint32_t, uint32_t>{1, 1}, {0, 0}, {2, 0}}) {
        sim::setTrueHD(driver);
        v = 7;
        EXPECT_EQ(HvAdecGetTrueHD(h, &v), HVADEC_OK);
        EXPECT_EQ(v, seen) << driver;
    }
    sim::failCall("HApi_AUDIO_GetAudioInfo2", 34, 1);
    EXPECT_EQ(HvAdecGetTrueHD(h, &v), HVADEC_FAIL);
    EXPECT_EQ(log.count("HvAdecGetTrueHD: Can not Get trueHD enable !!"), 1);
    EXPECT_EQ(HvAdecGetTrueHD(h, nullptr), HVADEC_NULL_POINTER);

    sim::setR2DecodeState(0x5A);
    EXPECT_EQ(HvAdecCheckR2Decode(h, &v), HVADEC_OK);
    EXPECT_EQ(v, 0x5Au);
    EXPECT_EQ(HvAdecCheckR2Decode(h, nullptr), HVADEC_NULL_POINTER);
    EXPECT_EQ(sim::journal("HApi_AUDIO_GetCommAudioInfo").back().args, std::vector<int64_t>{83});
    HvAdecClose(h);
}

TEST_F(CallTable, SecurityMode) {
    StderrCapture log;
    EXPECT_EQ(HvAdec_SetSecurityMode(1), 1);
    EXPECT_EQ(HvAdec_SetSecurityMode(0), 1);
    EXPECT_EQ(HvAdec_SetSecurityMode(-3), 1);
    EXPECT_EQ(audioCalls(), (Calls{"HApi_AUDIO_SetCommAudioInfo(72, 2, 255) = 1",
                                   "HApi_AUDIO_SetCommAudioInfo(72, 3, 255) = 1",
                                   "HApi_AUDIO_SetCommAudioInfo(72, 2, 255) = 1"}));
    EXPECT_EQ(log.count("HvAdec_SetSecurityMode: security mode: 0"), 1);
    sim::failCall("HApi_AUDIO_SetCommAudioInfo", 72, 1);
    EXPECT_EQ(HvAdec_SetSecurityMode(1), 0);
}

TEST_F(CallTable, NullHandles) {
    HvAdecPcmInfo info{};
    uint8_t byte = 0;
    uint32_t u = 0;
    int i = 0;
    HvAdecXpcmParam x{};
    HvAdecCookParam c{};
    HvAdecOmxBufferHeader hdr{};
    StderrCapture log;
    EXPECT_EQ(HvAdecOpen(HVADEC_CODEC_AC3, nullptr), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecClose(nullptr), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecInit(nullptr), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecReset(nullptr), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecReady(nullptr, &info), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecPcmGet(nullptr, &info, &byte), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecESallocCopy(nullptr, &byte, 1), 0u);
    EXPECT_EQ(HvAdecSetPlayControl(nullptr, 1), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecSetNeedDecodeFrameNum(nullptr, 1), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecSetXpcmParam(nullptr, &x), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecSetCookParam(nullptr, &c), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecSetPCMDiff(nullptr, 1), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecGetAccumEsCnt(nullptr, &u), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecPreCheckSecInfo(nullptr, &hdr, 0), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecSetDolbyDownmixMode(nullptr, 1), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecGetTrueHD(nullptr, &u), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecCheckR2Decode(nullptr, &u), HVADEC_NULL_POINTER);
    EXPECT_EQ(HvAdecCheckEsFull(nullptr, &i), HVADEC_NULL_POINTER);
    HvAdecReleaseSecInfo(nullptr);
    EXPECT_EQ(log.count("HvAdecReleaseSecInfo: pHandle NULL !!"), 1);
    EXPECT_EQ(log.count("HvAdecPreCheckSecInfo: bufHdr NULL !!"), 1);
    EXPECT_TRUE(audioCalls().empty());
}

TEST(SounddecOsal, AllocationAndAddressHelpers) {
    EXPECT_EQ(_HV_OSAL_Malloc(0), nullptr);
    EXPECT_EQ(_HV_OSAL_Calloc(0), nullptr);
    auto* z = static_cast<uint8_t*>(_HV_OSAL_Calloc(16));
    ASSERT_NE(z, nullptr);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(z[k], 0);
    z = static_cast<uint8_t*>(_HV_OSAL_Realloc(z, 32));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z[15], 0);
    EXPECT_EQ(_HV_OSAL_Realloc(z, 0), nullptr);  // freed: the leak checker would see it otherwise
    _HV_OSAL_Free(nullptr);
    _HV_OSAL_Free(_HV_OSAL_Malloc(8));
    const uint8_t be[] = {0x89, 0xAB, 0xCD, 0xEF, 0x55};
    EXPECT_EQ(HV_OSAL_GetPhyAddrFromMemory(be), 0x89ABCDEFull);
    char buf[8] = "abcdefg";
    EXPECT_EQ(HV_OSAL_Memmove(buf + 1, buf, 3), buf + 1);
    EXPECT_STREQ(buf, "aabcefg");
    HV_OSAL_Memset(buf, 'x', 2);
    HV_OSAL_Memcpy(buf + 2, "yz", 2);
    EXPECT_STREQ(buf, "xxyzefg");
}

TEST(SounddecOsal, LogLevelsMapToPriorities) {
    struct Case {
        int level;
        const char* letter;
    } cases[] = {{1, " I "}, {2, " D "}, {3, " W "}, {4, " E "}};
    for (const Case& c : cases) {
        StderrCapture log;
        _HV_OSAL_Log(c.level, "OSALTEST", "value %d", 42);
        std::string t = log.text();
        EXPECT_NE(t.find(std::string("OSALTEST") + c.letter), std::string::npos) << t;
        EXPECT_NE(t.find("value 42"), std::string::npos) << t;
    }
    // Verbose lies below the host log's default threshold: nothing is written.
    StderrCapture log;
    _HV_OSAL_Log(0, "OSALTEST", "quiet");
    _HV_OSAL_Log(9, "OSALTEST", "quiet");
    EXPECT_EQ(log.text().find("quiet"), std::string::npos);
}
