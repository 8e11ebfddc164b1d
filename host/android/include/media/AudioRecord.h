// The platform's audio recorder: 48 kHz 16-bit stereo, read at the pace of the clock. The
// stand-in's source is a tone (left 1000 Hz, right 1500 Hz) or the 16-bit 48 kHz WAV file named
// by the property "host.audiorecord.wav", looped.
#pragma once

#include <sys/types.h>
#include <utils/Errors.h>
#include <utils/RefBase.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace android {

class AudioRecord : public virtual RefBase {
public:
    typedef void (*callback_t)(int event, void* user, void* info);
    enum transfer_type { TRANSFER_DEFAULT, TRANSFER_CALLBACK, TRANSFER_OBTAIN, TRANSFER_SYNC };

    AudioRecord();
    ~AudioRecord() override;

    static status_t getMinFrameCount(size_t* frameCount, uint32_t sampleRate, int format, int channelMask);
    status_t set(int inputSource, uint32_t sampleRate, int format, int channelMask, int frameCount = 0,
                 callback_t cbf = nullptr, void* user = nullptr, int notificationFrames = 0,
                 bool threadCanCallJava = false, int sessionId = 0, transfer_type transferType = TRANSFER_DEFAULT,
                 int flags = 0);
    status_t start(int event = 0, int triggerSession = 0);
    void stop();
    // Blocks until `size` bytes of sound are due; whole frames only.
    ssize_t read(void* buffer, size_t size);

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace android
