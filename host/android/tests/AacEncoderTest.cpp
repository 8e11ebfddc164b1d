// The AAC encoder library as a caller loads it: its one export, its table's protocol, the ADTS
// frames it writes, the output bound and the caller's memory operations.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/AacEncoderApi.h"
#include "testing/BoardRoot.h"

namespace {

using namespace aacenc;

int g_allocs = 0;
int g_frees = 0;
uint32_t count_alloc(int32_t, MemInfo* info) {
    ++g_allocs;
    info->buffer = malloc(static_cast<size_t>(info->size));
    return info->buffer != nullptr ? 0 : kNoMemory;
}
uint32_t count_free(int32_t, void* p) {
    ++g_frees;
    free(p);
    return 0;
}
uint32_t do_set(int32_t, void* p, uint8_t v, uint32_t n) {
    memset(p, v, n);
    return 0;
}
uint32_t do_copy(int32_t, void* d, void* s, uint32_t n) {
    memcpy(d, s, n);
    return 0;
}
uint32_t do_check(int32_t, void*, uint32_t) { return 0; }

class AacEncoder : public ::testing::Test {
protected:
    void SetUp() override {
        lib = dlopen((testing_support::binDir() + "/../lib/platform/libstagefright.so").c_str(), RTLD_NOW);
        ASSERT_NE(lib, nullptr) << dlerror();
        auto get = reinterpret_cast<GetApiFunction>(dlsym(lib, "voGetAACEncAPI"));
        ASSERT_NE(get, nullptr);
        ASSERT_EQ(get(&api), 0);
        g_allocs = g_frees = 0;
    }
    void TearDown() override {
        if (lib != nullptr) dlclose(lib);
    }
    Handle open() {
        Handle h = nullptr;
        EXPECT_EQ(api.Init(&h, kCodingAac, &init), kOk);
        EncoderParams p{48000, 128000, 2, 1};
        EXPECT_EQ(api.SetParam(h, kParamAacEncoder, &p), kOk);
        return h;
    }
    // One 3840-byte block of the two tones, from sample frame `at`.
    static std::vector<uint8_t> block(int at) {
        std::vector<int16_t> s(1920);
        for (int k = 0; k < 960; ++k) {
            const double t = (at + k) / 48000.0;
            s[2 * k] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 1000 * t));
            s[2 * k + 1] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 1500 * t));
        }
        std::vector<uint8_t> b(3840);
        memcpy(b.data(), s.data(), b.size());
        return b;
    }

    void* lib = nullptr;
    CodecApi api{};
    MemOperations ops{count_alloc, count_free, do_set, do_copy, do_check};
    InitData init{0, &ops};
};

TEST_F(AacEncoder, InitRefusesWhatItCannotUse) {
    Handle h = nullptr;
    InitData noOps{0, nullptr};
    InitData otherFlag{1, &ops};
    EXPECT_NE(api.Init(&h, 7, &init), kOk) << "only AAC";
    EXPECT_NE(api.Init(&h, kCodingAac, nullptr), kOk);
    EXPECT_NE(api.Init(&h, kCodingAac, &noOps), kOk);
    EXPECT_NE(api.Init(&h, kCodingAac, &otherFlag), kOk);
    EXPECT_EQ(g_allocs, 0);
    h = open();
    struct Bad {
        EncoderParams p;
        const char* why;
    } bad[] = {{{44000, 128000, 2, 1}, "no such rate"}, {{48000, 128000, 3, 1}, "three channels"},
               {{48000, 128000, 2, 0}, "raw output"}, {{48000, 0, 2, 1}, "no bit rate"}};
    for (auto& b : bad) EXPECT_EQ(api.SetParam(h, kParamAacEncoder, &b.p), kBadArgument) << b.why;
    EXPECT_EQ(api.SetParam(h, 0x1234, &bad[0].p), kBadArgument);
    EXPECT_EQ(api.Uninit(h), kOk);
    EXPECT_EQ(g_allocs, g_frees) << "everything allocated through the caller is given back";
}

TEST_F(AacEncoder, BlocksBecomeAdtsFramesOfLc48kStereo) {
    Handle h = open();
    ASSERT_GT(g_allocs, 0) << "state comes from the caller's allocator";
    std::vector<std::vector<uint8_t>> frames;
    int needInput = 0;
    uint8_t out[3840];
    for (int b = 0; b < 100; ++b) {
        std::vector<uint8_t> in = block(b * 960);
        CodecBuffer input{in.data(), 3840, 0};
        ASSERT_EQ(api.SetInputData(h, &input), kOk);
        for (;;) {
            CodecBuffer output{out, 3840, 0};
            OutputInfo info{};
            const uint32_t r = api.GetOutputData(h, &output, &info);
            if (r == kNeedInput) {
                ++needInput;
                break;
            }
            ASSERT_EQ(r, kOk);
            ASSERT_GE(output.length, 8u);
            frames.emplace_back(out, out + output.length);
            EXPECT_EQ(info.sampleRate, 48000);
            EXPECT_EQ(info.channels, 2);
        }
    }
    EXPECT_EQ(needInput, 100);
    // 96000 samples make 93 frames of 1024; the encoder holds back a few at its start.
    EXPECT_GE(frames.size(), 88u);
    EXPECT_LE(frames.size(), 93u);
    for (const auto& f : frames) {
        EXPECT_EQ(f[0], 0xFF);
        EXPECT_EQ(f[1], 0xF1) << "MPEG-4, layer 0, no CRC";
        EXPECT_EQ(f[2] >> 6, 1) << "LC";
        EXPECT_EQ((f[2] >> 2) & 0xF, 3) << "48000 Hz";
        EXPECT_EQ(((f[2] & 1) << 2) | (f[3] >> 6), 2) << "two channels";
        const size_t len = ((f[3] & 3u) << 11) | (f[4] << 3) | (f[5] >> 5);
        EXPECT_EQ(len, f.size()) << "frame length field";
        EXPECT_EQ(f[5] & 0x1F, 0x1F);
        EXPECT_EQ(f[6], 0xFC) << "buffer fullness all ones, one raw block";
    }
    // 128 kbit/s: about 333 bytes a frame.
    size_t bytes = 0;
    for (const auto& f : frames) bytes += f.size();
    EXPECT_NEAR(static_cast<double>(bytes) * 8 / (frames.size() * 1024.0 / 48000), 128000, 20000);
    EXPECT_EQ(api.Uninit(h), kOk);
    EXPECT_EQ(g_allocs, g_frees);
}

TEST_F(AacEncoder, NeverWritesPastTheOutputLength) {
    Handle h = open();
    std::vector<uint8_t> out(3840 + 64, 0xA5);
    bool refused = false;
    for (int b = 0; b < 10 && !refused; ++b) {
        std::vector<uint8_t> in = block(b * 960);
        CodecBuffer input{in.data(), 3840, 0};
        ASSERT_EQ(api.SetInputData(h, &input), kOk);
        CodecBuffer output{out.data(), 16, 0};
        const uint32_t r = api.GetOutputData(h, &output, nullptr);
        if (r == kNeedInput) continue;
        EXPECT_EQ(r, kOutputSmall);
        refused = true;
    }
    EXPECT_TRUE(refused);
    for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], 0xA5) << "byte " << k << " written";
    CodecBuffer none{nullptr, 3840, 0};
    EXPECT_EQ(api.GetOutputData(h, &none, nullptr), kBadArgument);
    EXPECT_EQ(api.Uninit(h), kOk);
}

TEST(AacEncoderLibrary, ExportsOnlyItsEntry) {
    const std::string lib = testing_support::binDir() + "/../lib/platform/libstagefright.so";
    FILE* p = popen(("nm -D --defined-only " + lib + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, p) != nullptr) {
        std::string s(line);
        const size_t sp = s.rfind(' ');
        names.push_back(s.substr(sp + 1, s.size() - sp - 2));
    }
    ASSERT_EQ(pclose(p), 0);
    EXPECT_EQ(names, std::vector<std::string>{"voGetAACEncAPI"});
}

}  // namespace
