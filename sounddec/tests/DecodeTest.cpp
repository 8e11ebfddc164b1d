// Real decoding through the interface: ffmpeg-made streams fed in odd chunks through a small ES
// ring, checked by their tones, their length and (AC3, XPCM, bypass) byte for byte.
#include "AdecTest.h"
#include "HvAdecHandle.h"

#include <sys/wait.h>

#include <cmath>
#include <cstring>

using namespace adectest;

namespace {

// Runs a shell command bounded in time; its exit status.
int shell(const std::string& command) {
    // After 120 seconds timeout sends TERM, and 5 seconds later KILL, so a hung ffmpeg fails the
    // test instead of blocking the run; a timed-out command normally gives status 124. The prefix
    // covers one simple command, not a pipeline or list.
    int status = system(("timeout -k 5 120 " + command).c_str());
    // A shell ended by a signal has no exit status; -1 keeps that apart from success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes make the shell take spaces and special characters literally. The path itself must
// contain no single quote.
std::string quote(const std::string& s) { return "'" + s + "'"; }

// Result of one decode() run. The rate comes from the interface, while the channel count is read
// from the simulator slot; both are taken after the last PCM block.
struct Decoded {
    std::vector<uint8_t> pcm;
    int rate = -1;
    uint32_t channels = 0;
    bool stalled = false;
};

// Feeds `es` in chunks of `chunk` bytes and collects every PCM block, as a component would.
Decoded decode(HvAdecHandle* h, const std::vector<uint8_t>& es, size_t chunk) {
    Decoded d;
    EXPECT_EQ(HvAdecSetPlayControl(h, HVADEC_PLAY), HVADEC_OK);
    // Empties the PCM side and tells whether it got anything, which callers use as the sign of
    // progress. HvAdecReady gives the block length, so the buffer grows first and the copy goes to
    // the old end; the offset is kept because resize may move the data.
    auto drain = [&] {
        bool any = false;
        HvAdecPcmInfo info;
        while (HvAdecReady(h, &info) == HVADEC_OK) {
            size_t at = d.pcm.size();
            d.pcm.resize(at + info.u32Length);
            EXPECT_EQ(HvAdecPcmGet(h, &info, d.pcm.data() + at), HVADEC_OK);
            any = true;
        }
        return any;
    };
    // The last chunk is cut to what remains: 192002 bytes in chunks of 1000 make 192 full chunks
    // and one of 2 bytes.
    for (size_t off = 0; off < es.size() && !d.stalled; off += chunk) {
        uint32_t n = static_cast<uint32_t>(std::min(chunk, es.size() - off));
        int idle = 0;
        // A return of 0 means the chunk was not taken, so the same chunk is offered again after
        // draining PCM. Any PCM restarts the idle count; the 101st refusal in a row without PCM
        // marks a stall, which also ends the outer loop.
        while (HvAdecESallocCopy(h, es.data() + off, n) == 0) {
            if (drain()) idle = 0;
            else if (++idle > 100) {
                d.stalled = true;
                break;
            }
        }
        drain();
    }
    // Blocks may still come out after the last chunk, so draining goes on until a whole pass
    // yields nothing. No end of stream is signalled, so a decoder may hold back its last frame.
    while (drain()) {
    }
    // Read while the handle is still open; closing it is left to the caller.
    d.rate = HvAdecGetSampleRate(h);
    d.channels = sim::slot(HvAdecGetDecID(h)).channels;
    return d;
}

// Power of `freq` in one channel of interleaved 16-bit PCM (Goertzel), over samples [from, from+n).
double power(const std::vector<uint8_t>& pcm, int channels, int channel, double freq, double rate, size_t from,
             size_t n) {
    // The filter coefficient depends on the frequency relative to the rate: 1000 Hz at 48000 Hz is
    // 7.5 degrees per sample, giving k of about 1.983.
    const double k = 2 * std::cos(2 * M_PI * freq / rate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + n; ++i) {
        int16_t x;
        // Offsets count bytes: sample 4800 of channel 1 in stereo lies at (4800 * 2 + 1) * 2 =
        // 19202. Nothing checks the end, so the caller must ensure that from + n sample frames
        // exist. memcpy reads the sample without an alignment or aliasing problem.
        memcpy(&x, pcm.data() + (i * channels + channel) * 2, 2);
        double s = x + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Squared magnitude, independent of phase and not divided by n, so results compare only over
    // windows of equal length.
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

class Decode : public AdecTest {
protected:
    void SetUp() override {
        AdecTest::SetUp();
        dir = root / "/fixtures";
        std::filesystem::create_directories(dir);
        sim::setRingSizes(2, 0x2000, 0x8000);  // small: 1000-byte chunks wrap it many times
    }

    // Left 1000 Hz, right 500 Hz, 48 kHz, one second, encoded by ffmpeg with `codec`.
    std::string stereoTones(const std::string& name, const std::string& codec) {
        // amerge places the first input in the left channel and the second in the right. The
        // different tones let a test notice swapped or mixed channels.
        std::string out = dir + "/" + name;
        std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=1000:sample_rate=48000:duration=1 "
                          "-f lavfi -i sine=frequency=500:sample_rate=48000:duration=1 "
                          "-filter_complex '[0:a][1:a]amerge=inputs=2[a]' -map '[a]' " +
                          codec + " " + quote(out);
        // A failed encode is recorded but does not stop the test here; the path is returned either
        // way.
        EXPECT_EQ(shell(cmd), 0) << cmd;
        return out;
    }

    // A 1000 Hz tone of one second made by ffmpeg, with `args` choosing layout and format.
    std::string tone(const std::string& name, int rate, const std::string& args) {
        // `args` goes into the command unquoted so that the shell splits it into separate options.
        std::string out = dir + "/" + name;
        std::string cmd = "ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=1000:sample_rate=" +
                          std::to_string(rate) + ":duration=1 " + args + " " + quote(out);
        EXPECT_EQ(shell(cmd), 0) << cmd;
        return out;
    }

    // Reference decode to 16-bit little-endian PCM in the stream's own rate and layout. `input`
    // stands before -i and so describes the source, which headerless data needs. The output lies
    // beside the source and is overwritten on each call.
    std::vector<uint8_t> ffmpegDecode(const std::string& file, const std::string& input = "") {
        std::string out = file + ".ref.pcm";
        std::string cmd = "ffmpeg -v error -nostdin -y " + input + " -i " + quote(file) + " -f s16le " + quote(out);
        EXPECT_EQ(shell(cmd), 0) << cmd;
        return readFile(out);
    }

    std::string dir;
};

}  // namespace

TEST_F(Decode, TonesSurviveEveryEngine) {
    struct Case {
        const char* name;
        int type;
        const char* codec;
        // Samples per channel in one frame, which sets the length tolerance: 1152 samples of
        // 16-bit stereo are 4608 bytes.
        size_t frameSamples;
    } cases[] = {
        {"t.mp2", HVADEC_CODEC_MPEG, "-c:a mp2 -b:a 192k -f mp2", 1152},
        {"t.mp3", HVADEC_CODEC_MP3, "-c:a libmp3lame -b:a 192k -write_xing 0 -id3v2_version 0 -f mp3", 1152},
        {"t.aac", HVADEC_CODEC_AAC, "-c:a aac -b:a 192k -f adts", 1024},
        {"t.ac3", HVADEC_CODEC_AC3, "-c:a ac3 -b:a 192k -f ac3", 1536},
        {"t.eac3", HVADEC_CODEC_AC3P, "-c:a eac3 -b:a 192k -f eac3", 1536},
        {"t.flac", HVADEC_CODEC_FLAC, "-c:a flac -f flac", 4608},
        {"t.dts", HVADEC_CODEC_DTS, "-c:a dca -strict -2 -b:a 768k -f dts", 512},
        {"lbr.dts", HVADEC_CODEC_DTSLBR, "-c:a dca -strict -2 -b:a 768k -f dts", 512},
        {"hd.dts", HVADEC_CODEC_DTS_HD, "-c:a dca -strict -2 -b:a 768k -f dts", 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each codec starts from a reset simulator, with the ring sizes set again before the open.
        sim::reset();
        sim::setRingSizes(2, 0x2000, 0x8000);
        std::string file = stereoTones(c.name, c.codec);
        std::vector<uint8_t> es = readFile(file);
        // The stream must be larger than the ES ring, or it would fit without wrapping. It also
        // keeps the unsigned subtraction in the esConsumed check below from going under zero.
        ASSERT_GT(es.size(), 0x2000u);
        HvAdecHandle* h = openInit(c.type);
        ASSERT_NE(h, nullptr);
        Decoded d = decode(h, es, 1000);
        EXPECT_FALSE(d.stalled);
        EXPECT_EQ(d.rate, 48000);
        EXPECT_EQ(d.channels, 2u);
        std::vector<uint8_t> ref = ffmpegDecode(file);
        const long frameBytes = static_cast<long>(c.frameSamples * 4);
        // Either side may be the longer one, so the sizes are made signed before subtracting; one
        // frame of difference is allowed.
        EXPECT_LE(std::labs(static_cast<long>(d.pcm.size()) - static_cast<long>(ref.size())), frameBytes)
            << d.pcm.size() << " vs " << ref.size();
        // The power windows read sample frames 4800 to 28799, so 30000 frames of 4 bytes keep them
        // inside the buffer.
        ASSERT_GE(d.pcm.size(), 30000u * 4);
        // Skipping 4800 samples leaves out the first 0.1 second, where codec delay and start-up
        // show. The 24000 samples after it hold exactly 500 periods of 1000 Hz and 250 of 500 Hz,
        // so neither tone leaks into the other's measurement.
        double l1000 = power(d.pcm, 2, 0, 1000, 48000, 4800, 24000);
        double l500 = power(d.pcm, 2, 0, 500, 48000, 4800, 24000);
        double r1000 = power(d.pcm, 2, 1, 1000, 48000, 4800, 24000);
        double r500 = power(d.pcm, 2, 1, 500, 48000, 4800, 24000);
        // A factor of 100 in power is 20 dB, ample for lossy codecs, yet swapped channels or a
        // mono mix would fail it.
        EXPECT_GT(l1000, 100 * l500);
        EXPECT_GT(r500, 100 * r1000);
        // What is left unread at the end must be less than one ring of 8192 bytes.
        EXPECT_GT(sim::slot(2).esConsumed, es.size() - 0x2000);
        HvAdecClose(h);
    }
}

// libavcodec's parser, decoder and swresample defaults give ffmpeg's own bytes; the parser keeps
// the last frame without an end of stream, so the output is a prefix of ffmpeg's.
TEST_F(Decode, StereoAc3IsByteIdenticalToFfmpeg) {
    // Both dumps are switched on before the decoder is opened, since they are later compared with
    // the whole stream from its first byte.
    property_set("halvo.media.adec.dump_es", "1");
    property_set("halvo.media.adec.dump_pcm", "1");
    std::string file = stereoTones("s.ac3", "-c:a ac3 -b:a 192k -f ac3");
    std::vector<uint8_t> es = readFile(file);
    HvAdecHandle* h = openInit(HVADEC_CODEC_AC3);
    ASSERT_NE(h, nullptr);
    Decoded d = decode(h, es, 1000);
    std::vector<uint8_t> ref = ffmpegDecode(file);
    // At most one frame, 1536 * 4 = 6144 bytes, may be missing. Adding on the left avoids an
    // unsigned subtraction.
    ASSERT_GE(d.pcm.size() + 1536 * 4, ref.size());
    // This bound also keeps std::equal from reading past the end of ref.
    ASSERT_LE(d.pcm.size(), ref.size());
    EXPECT_TRUE(std::equal(d.pcm.begin(), d.pcm.end(), ref.begin()));
    uint32_t accumulated = 0;
    EXPECT_EQ(HvAdecGetAccumEsCnt(h, &accumulated), HVADEC_OK);
    // The count is expected rounded down to an even number: 24577 bytes would count as 24576.
    EXPECT_EQ(accumulated, es.size() & ~1u);
    HvAdecClose(h);
    // The dumps hold what went in and what came out.
    std::vector<std::string> esDump, pcmDump;
    // Dump names are matched by prefix because their endings are not fixed here; rfind with
    // position 0 tests just the start of the name. They are read after the close, and there must
    // be exactly one of each kind.
    for (const auto& e : std::filesystem::directory_iterator(root / "/data")) {
        std::string n = e.path().filename().string();
        if (n.rfind("adec_es_dump_", 0) == 0) esDump.push_back(e.path());
        if (n.rfind("adec_pcm_dump_", 0) == 0) pcmDump.push_back(e.path());
    }
    ASSERT_EQ(esDump.size(), 1u);
    ASSERT_EQ(pcmDump.size(), 1u);
    EXPECT_EQ(readFile(esDump[0]), es);
    EXPECT_EQ(readFile(pcmDump[0]), d.pcm);
}

// A damaged FLAC frame costs that frame only: the stream resynchronises at the next good one, as
// ffmpeg's decoder does (which plays the damaged frame as it stands).
TEST_F(Decode, DamagedFlacFramesCostOneFrameEach) {
    std::string file = dir + "/long.flac";
    // 20 seconds are 960000 samples, about 209 frames of 4608, so the three damaged places below
    // fall in different frames, far from the header.
    ASSERT_EQ(shell("ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=1000:sample_rate=48000:duration=20 "
                    "-ac 2 -c:a flac -f flac " + quote(file)),
              0);
    std::vector<uint8_t> es = readFile(file);
    ASSERT_GT(es.size(), 20000u);
    const size_t damaged[] = {es.size() / 5, es.size() / 2, es.size() * 4 / 5};
    // One flipped bit per place changes the data but not the length.
    for (size_t at : damaged) es[at] ^= 0x10;
    { std::ofstream(file + ".bad", std::ios::binary).write(reinterpret_cast<const char*>(es.data()), es.size()); }
    sim::setRingSizes(2, 0x8000, 0x8000);
    HvAdecHandle* h = openInit(HVADEC_CODEC_FLAC);
    ASSERT_NE(h, nullptr);
    Decoded d = decode(h, es, 4096);
    HvAdecClose(h);
    // The format is named outright because the .bad suffix does not tell it.
    std::vector<uint8_t> ref = ffmpegDecode(file + ".bad", "-f flac");
    const long frameBytes = 4608 * 4;
    EXPECT_FALSE(d.stalled);
    // Three damaged frames plus one held back at the end allow a difference of 4 * 18432 = 73728
    // bytes.
    EXPECT_LE(std::labs(static_cast<long>(d.pcm.size()) - static_cast<long>(ref.size())),
              frameBytes * (std::size(damaged) + 1))
        << d.pcm.size() << " vs " << ref.size();
}

// A stream information block libavcodec refuses leaves the slot without an engine: nothing comes
// out, and stopping, resetting and closing it touch no decoder.
TEST_F(Decode, RefusedFlacStreamInformationDecodesNothing) {
    // "fLaC", the last metadata block: stream information of 34 bytes, 48 kHz, 2 channels, 1 bit
    // per sample (bits - 1 = 0); then bytes that are no frame.
    const uint8_t header[8 + 14] = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34, 0x10, 0x00, 0x10, 0x00,
                                    0,   0,   0,   0,   0,    0, 0x0B, 0xB8, 0x02, 0x00};
    std::vector<uint8_t> es(4096, 0x5A);
    // The header array covers 22 of the first 42 bytes; the other 20, the rest of the stream
    // information, are zeroed so that the 0x5A filler starts right after the block.
    std::memset(es.data() + sizeof header, 0, 8 + 34 - sizeof header);
    std::memcpy(es.data(), header, sizeof header);
    // The first round resets between stop and close, the second closes straight after the stop, so
    // both ways down run without an engine.
    for (int round = 0; round < 2; ++round) {
        HvAdecHandle* h = openInit(HVADEC_CODEC_FLAC);
        ASSERT_NE(h, nullptr);
        Decoded d = decode(h, es, 1000);
        EXPECT_TRUE(d.pcm.empty());
        EXPECT_FALSE(sim::slot(HvAdecGetDecID(h)).engine);
        EXPECT_EQ(HvAdecSetPlayControl(h, HVADEC_PLAY_STOP), HVADEC_OK);
        if (round == 0) {
            EXPECT_EQ(HvAdecReset(h), HVADEC_OK);
        }
        HvAdecClose(h);
    }
}

TEST_F(Decode, Ac3DownmixFollowsTheSetting) {
    std::string file = tone("six.ac3", 48000, "-ac 6 -c:a ac3 -b:a 448k -f ac3");
    std::vector<uint8_t> es = readFile(file);
    // Modes 0 and 7 keep all six channels, while 1 and 2 fold them to stereo. The mode is set
    // after init and before decode() starts play.
    struct Case {
        int mode;
        uint32_t channels;
    } cases[] = {{0, 6}, {1, 2}, {2, 2}, {7, 6}};
    for (const Case& c : cases) {
        sim::reset();
        HvAdecHandle* h = openInit(HVADEC_CODEC_AC3);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(HvAdecSetDolbyDownmixMode(h, c.mode), HVADEC_OK);
        Decoded d = decode(h, es, 1000);
        EXPECT_EQ(d.channels, c.channels) << c.mode;
        // Output must end on a whole sample frame: 12 bytes for six channels, 4 for two.
        EXPECT_EQ(d.pcm.size() % (c.channels * 2), 0u);
        EXPECT_GT(d.pcm.size(), 40000u * c.channels * 2) << c.mode;
        HvAdecClose(h);
    }
}

TEST_F(Decode, XpcmAndBypassCopyByteForByte) {
    std::vector<uint8_t> raw(48000 * 4 + 2);  // not a whole number of 1000-byte chunks
    // The multiplier alone repeats every 256 bytes; the shifted term adds 1 every 512, so data
    // slipped by one ring length of 8192 differs by 16 and cannot pass as equal.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    struct Case {
        int type;
        uint8_t channels;
        // 192002 bytes are 48000 stereo frames and 2 bytes over, so stereo gives 192000; in mono
        // those 2 bytes are one more frame.
        size_t expected;  // whole sample frames for XPCM, everything for bypass
    } cases[] = {{HVADEC_CODEC_XPCM, 2, raw.size() / 4 * 4}, {HVADEC_CODEC_XPCM, 1, raw.size()},
                 {HVADEC_CODEC_TRUEHD_BYPASS, 0, raw.size()}};
    for (const Case& c : cases) {
        sim::reset();
        sim::setRingSizes(2, 0x2000, 0x8000);
        HvAdecHandle* h = openInit(c.type);
        ASSERT_NE(h, nullptr);
        if (c.type == HVADEC_CODEC_XPCM) {
            HvAdecXpcmParam p{0, 48000, 0, 0, c.channels, 16};
            ASSERT_EQ(HvAdecSetXpcmParam(h, &p), HVADEC_OK);
        }
        Decoded d = decode(h, raw, 1000);
        // The size is asserted first because std::equal relies on raw being at least as long as
        // the PCM.
        ASSERT_EQ(d.pcm.size(), c.expected) << c.type;
        EXPECT_TRUE(std::equal(d.pcm.begin(), d.pcm.end(), raw.begin())) << c.type;
        if (c.type == HVADEC_CODEC_XPCM) {
            EXPECT_EQ(d.channels, c.channels);
            EXPECT_EQ(d.rate, 48000);
        }
        HvAdecClose(h);
    }
}

TEST_F(Decode, XpcmALawMatchesFfmpeg) {
    std::string file = tone("t.alaw", 8000, "-ac 2 -f alaw");
    std::vector<uint8_t> es = readFile(file);
    HvAdecHandle* h = openInit(HVADEC_CODEC_XPCM);
    ASSERT_NE(h, nullptr);
    HvAdecXpcmParam p{2, 8000, 0, 0, 2, 8};  // type 2: driver type 6
    ASSERT_EQ(HvAdecSetXpcmParam(h, &p), HVADEC_OK);
    // An odd chunk size splits the two-byte stereo frames across chunks, so the decoder must carry
    // half a frame over.
    Decoded d = decode(h, es, 999);
    // The whole output must match, with no allowance for a held-back frame: 16000 A-law bytes
    // become 32000 bytes of PCM. Raw A-law has no header, so rate and channels are passed to
    // ffmpeg.
    EXPECT_EQ(d.pcm, ffmpegDecode(file, "-f alaw -ar 8000 -ac 2"));
    EXPECT_EQ(d.rate, 8000);
    HvAdecClose(h);
}

// Types without an engine take a decoder and swallow their ES, but never produce PCM.
TEST_F(Decode, TypesWithoutEngineGiveNoPcm) {
    // More than twice the 8192-byte ring, so the writer can finish without a stall just when the
    // ES is really being consumed.
    std::vector<uint8_t> es(20000, 0x5A);
    for (int type : {HVADEC_CODEC_COOK, HVADEC_CODEC_VORBIS, HVADEC_CODEC_WMA, HVADEC_CODEC_DRA}) {
        sim::reset();
        sim::setRingSizes(2, 0x2000, 0x8000);
        HvAdecHandle* h = nullptr;
        // Opened and initialised in separate steps so that the note left by the open can be
        // checked before init.
        ASSERT_EQ(HvAdecOpen(type, &h), HVADEC_OK);
        std::vector<std::string> notes = sim::notes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("no engine"), std::string::npos) << notes[0];
        ASSERT_EQ(HvAdecInit(h), HVADEC_OK);
        Decoded d = decode(h, es, 1000);
        EXPECT_FALSE(d.stalled) << type;
        EXPECT_TRUE(d.pcm.empty()) << type;
        EXPECT_FALSE(sim::slot(2).engine);
        EXPECT_EQ(sim::slot(2).esConsumed, es.size());
        HvAdecClose(h);
    }
}

// Stopped, the decoder takes nothing: the ring fills and the writer is told so.
TEST_F(Decode, StoppedDecoderFillsTheRing) {
    // Play is not started here; decode() is what does that in the other tests.
    HvAdecHandle* h = openInit(HVADEC_CODEC_AC3);
    std::vector<uint8_t> chunk(1000, 0);
    int accepted = 0;
    while (HvAdecESallocCopy(h, chunk.data(), 1000) != 0) ++accepted;
    EXPECT_EQ(accepted, 8);  // 8000 of 8192 bytes; a ninth would leave less than one byte free
    int full = 0;
    EXPECT_EQ(HvAdecCheckEsFull(h, &full), HVADEC_OK);
    EXPECT_EQ(full, 1);
    HvAdecPcmInfo info;
    EXPECT_EQ(HvAdecReady(h, &info), HVADEC_NO_NEW_PCM);
    HvAdecClose(h);
}

namespace {

// Outcome of one program run; status stays -1 if the shell did not exit normally.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// `args` is pasted in unquoted, so callers quote paths where needed. shell() does not fit here:
// its timeout prefix would come before the BOARD_ROOT assignment and take it for the command. Each
// run overwrites out.txt and err.txt in `dir`.
ProgramRun runAdecrun(const std::string& args, const std::string& dir) {
    ProgramRun r;
    std::string out = dir + "/out.txt", err = dir + "/err.txt";
    std::string cmd = "BOARD_ROOT=" + quote(dir) + " timeout -k 5 120 " + testing_support::binDir() + "/adecrun " +
                      args + " >" + quote(out) + " 2>" + quote(err);
    int status = system(cmd.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto o = readFile(out), e = readFile(err);
    r.out.assign(o.begin(), o.end());
    r.err.assign(e.begin(), e.end());
    return r;
}

}  // namespace

TEST_F(Decode, AdecrunDecodesAFile) {
    std::string file = stereoTones("r.ac3", "-c:a ac3 -b:a 192k -f ac3");
    std::string pcm = dir + "/r.pcm";
    // The type may be given as a number or as a name in either case; all three must select the
    // same decoder.
    for (const char* type : {"4", "AC3", "ac3"}) {
        ProgramRun r = runAdecrun(std::string(type) + " " + quote(file) + " " + quote(pcm) + " --chunk 1000", root.path());
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<uint8_t> got = readFile(pcm);
        // Standard output must be exactly this line, and its byte count must agree with the file
        // written.
        EXPECT_EQ(r.out, "rate 48000 channels 2 bytes " + std::to_string(got.size()) + "\n");
        std::vector<uint8_t> ref = ffmpegDecode(file);
        ASSERT_LE(got.size(), ref.size());
        EXPECT_GE(got.size() + 1536 * 4, ref.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), ref.begin()));
        EXPECT_NE(r.err.find("ADEC ID 2 Reload decoder(AC3) OK !!"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        // Undefined-behaviour reports can be printed while the program still exits with 0, so the
        // status alone would not show them.
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    }
}

TEST_F(Decode, AdecrunRefusesBadArguments) {
    std::string file = dir + "/x.bin";
    { std::ofstream(file) << "x"; }
    std::string empty = dir + "/empty.bin";
    { std::ofstream{empty}; }
    std::string ac3 = stereoTones("w.ac3", "-c:a ac3 -b:a 192k -f ac3");
    // A stream information block libavcodec refuses (1 bit per sample).
    std::string badFlac = dir + "/bad.flac";
    {
        // The length is given explicitly because the bytes include zeros, which would end a plain
        // C string early.
        std::string b("fLaC\x80\x00\x00\x22", 8);
        b += std::string("\x10\x00\x10\x00\x00\x00\x00\x00\x00\x00\x0b\xb8\x02\x00", 14);
        // Pads to 4096 bytes with 0x5A, here including the remainder of the stream information
        // block.
        b.resize(4096, 'Z');
        std::ofstream(badFlac, std::ios::binary) << b;
    }
    // Expected exit statuses: 2 for arguments refused, 1 for files that cannot be used or hold
    // nothing decodable, 0 for help.
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"", 2},
        {"0 " + file + " " + dir + "/o.pcm", 2},
        {"19 " + file + " " + dir + "/o.pcm", 2},
        {"NOPE " + file + " " + dir + "/o.pcm", 2},
        {"4 " + file + " " + dir + "/o.pcm --chunk 0", 2},
        {"4 " + file + " " + dir + "/o.pcm --chunk 12x", 2},
        {"4 " + file + " " + dir + "/o.pcm --size 10", 2},
        {"4 " + dir + "/missing " + dir + "/o.pcm", 1},
        {"4 " + file + " " + dir + "/no/such/dir/o.pcm", 1},
        {"--help", 0},
        // Nothing decodable: said, and not a success.
        {"4 " + file + " " + dir + "/o.pcm", 1},
        {"4 " + empty + " " + dir + "/o.pcm", 1},
        {"MP3 " + ac3 + " " + dir + "/o.pcm", 1},
        {"FLAC " + badFlac + " " + dir + "/o.pcm", 1},
    };
    for (const Case& c : cases) {
        ProgramRun r = runAdecrun(c.args, root.path());
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        // Status 1 covers two kinds of failure, told apart by the path text: a missing input or an
        // output directory that does not exist need not report "nothing decoded". A new status 1
        // case of that kind must be excluded here too.
        const bool undecodable = c.status == 1 && c.args.find("missing") == std::string::npos &&
                                 c.args.find("no/such") == std::string::npos;
        if (undecodable) {
            EXPECT_NE(r.err.find("nothing decoded"), std::string::npos) << c.args << "\n" << r.err;
        }
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    }
}
