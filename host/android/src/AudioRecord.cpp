#include "media/AudioRecord.h"

#include <cutils/properties.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "MediaJournal.h"
#include "common/BoardPath.h"
#include "mediafeed/MediaFiles.h"

namespace android {

namespace {

constexpr uint32_t kRate = 48000;
constexpr int kChannels = 2;
constexpr int kFrameBytes = 4;
constexpr int kFormat16 = 1;
constexpr int kStereoMask = 12;
constexpr size_t kMinFrames = 960;  // 20 ms

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Interleaved stereo 16-bit samples of a 48 kHz 16-bit PCM WAV (mono doubled); empty otherwise.
std::vector<int16_t> read_wav(const std::string& path) {
    mediafeed::Bytes b;
    if (!mediafeed::read_file(path, &b) || b.size() < 12 || memcmp(b.data(), "RIFF", 4) != 0 ||
        memcmp(b.data() + 8, "WAVE", 4) != 0)
        return {};
    int channels = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t len = le32(&b[at + 4]);
        const size_t body = at + 8;
        if (len > b.size() - body) break;
        if (memcmp(&b[at], "fmt ", 4) == 0 && len >= 16) {
            if (le16(&b[body]) != 1 || le32(&b[body + 4]) != kRate || le16(&b[body + 14]) != 16) return {};
            channels = le16(&b[body + 2]);
            if (channels != 1 && channels != 2) return {};
        } else if (memcmp(&b[at], "data", 4) == 0 && channels != 0) {
            std::vector<int16_t> out;
            const size_t samples = len / 2;
            out.reserve(channels == 2 ? samples : samples * 2);
            for (size_t k = 0; k < samples; ++k) {
                const int16_t s = static_cast<int16_t>(le16(&b[body + 2 * k]));
                out.push_back(s);
                if (channels == 1) out.push_back(s);
            }
            if (out.size() % 2 != 0) out.pop_back();
            return out;
        }
        at = body + len + (len & 1);
    }
    return {};
}

}  // namespace

struct AudioRecord::Impl {
    bool setUp = false;
    bool started = false;
    std::vector<int16_t> wav;
    size_t wavAt = 0;
    uint64_t framesOut = 0;
    std::chrono::steady_clock::time_point t0;

    void fill(int16_t* out, size_t frames) {
        for (size_t k = 0; k < frames; ++k, ++framesOut) {
            if (!wav.empty()) {
                out[2 * k] = wav[wavAt];
                out[2 * k + 1] = wav[wavAt + 1];
                wavAt = (wavAt + 2) % wav.size();
                continue;
            }
            const double t = static_cast<double>(framesOut % kRate) / kRate;
            out[2 * k] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2 * M_PI * 1000.0 * t)));
            out[2 * k + 1] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2 * M_PI * 1500.0 * t)));
        }
    }
};

AudioRecord::AudioRecord() : mImpl(new Impl) {}

AudioRecord::~AudioRecord() = default;

status_t AudioRecord::getMinFrameCount(size_t* frameCount, uint32_t sampleRate, int format, int channelMask) {
    if (frameCount == nullptr || sampleRate != kRate || format != kFormat16 || (channelMask != kChannels && channelMask != kStereoMask))
        return BAD_VALUE;
    *frameCount = kMinFrames;
    return NO_ERROR;
}

status_t AudioRecord::set(int inputSource, uint32_t sampleRate, int format, int channelMask, int frameCount,
                          callback_t, void*, int, bool, int, transfer_type, int) {
    mediahost::journal("audiorecord set %d %u %d %d %d", inputSource, sampleRate, format, channelMask, frameCount);
    if (sampleRate != kRate || format != kFormat16 || channelMask != kStereoMask || frameCount < 0) return BAD_VALUE;
    char wav[PROPERTY_VALUE_MAX];
    property_get("host.audiorecord.wav", wav, "");
    mImpl->wav.clear();
    if (wav[0] != '\0') {
        mImpl->wav = read_wav(board::path(wav));
        if (mImpl->wav.empty()) mediahost::journal("audiorecord wav %s unusable, tone instead", wav);
    }
    mImpl->setUp = true;
    return NO_ERROR;
}

status_t AudioRecord::start(int, int) {
    if (!mImpl->setUp) return NO_INIT;
    mImpl->started = true;
    mImpl->framesOut = 0;
    mImpl->wavAt = 0;
    mImpl->t0 = std::chrono::steady_clock::now();
    mediahost::journal("audiorecord start");
    return NO_ERROR;
}

void AudioRecord::stop() {
    if (mImpl->started) mediahost::journal("audiorecord stop");
    mImpl->started = false;
}

ssize_t AudioRecord::read(void* buffer, size_t size) {
    if (!mImpl->started) return INVALID_OPERATION;
    const size_t frames = size / kFrameBytes;
    if (buffer == nullptr || frames == 0) return BAD_VALUE;
    // The last of these frames is due once its time has come.
    const auto due = mImpl->t0 + std::chrono::microseconds((mImpl->framesOut + frames) * 1000000 / kRate);
    std::this_thread::sleep_until(due);
    mImpl->fill(static_cast<int16_t*>(buffer), frames);
    return static_cast<ssize_t>(frames * kFrameBytes);
}

}  // namespace android
