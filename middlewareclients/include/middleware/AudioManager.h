// The audio-manager client: one connection to the service "halvo.AudioManager". Its methods
// are the table's rows; more rows come as callers need them.
#pragma once

#include <clientframework/Interface.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include "middleware/Lookup.h"

#define AUDIOMANAGER_METHODS(M, X)                                                                  \
    M(X, 1, AUDIOMANAGER_DISCONNECT, disconnect, (void), (), (), , SYNC, OWN)                       \
    M(X, 2, AUDIOMANAGER_SET_AUDIO_CAPTURE_SOURCE, setAudioCaptureSource, (int32_t, In<int32_t>, In<int32_t>), \
      (int32_t eType, int32_t eSource), (eType, eSource), -1, SYNC, FORWARD)                          \
    M(X, 3, AUDIOMANAGER_SET_AUDIO_VOLUME, setAudioVolume, (int32_t, In<int32_t>, In<int8_t>),              \
      (int32_t eVolSrcType, int8_t value), (eVolSrcType, value), -1, SYNC, FORWARD)

CF_DECLARE_SHAPES(AudioManager, AUDIOMANAGER_METHODS)

namespace android {

CF_DECLARE_INTERFACE(AudioManager, AUDIOMANAGER_METHODS)
CF_DECLARE_DEFAULTS(AudioManager, AUDIOMANAGER_METHODS)

class AudioManager : public virtual RefBase {
public:
    // Null when the service is not registered (one look, no waiting). A connection lost with
    // its service is looked up again at the next call.
    static sp<AudioManager> connect();
    // The capture source for a capture type; -1 without a connection (none to be made).
    int32_t setAudioCaptureSource(int32_t eType, int32_t eSource);
    // The volume of a volume source (0: speaker out); -1 without a connection (none to be made).
    int32_t setAudioVolume(int32_t eVolSrcType, int8_t value);
    void disconnect();

private:
    explicit AudioManager(const sp<middleware::ServiceConnection<IAudioManager>>& c);
    sp<middleware::ServiceConnection<IAudioManager>> mConnection;
};

}  // namespace android
