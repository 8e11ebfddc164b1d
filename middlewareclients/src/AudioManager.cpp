#include "middleware/AudioManager.h"

namespace android {

CF_IMPLEMENT_INTERFACE(AudioManager, "halvo.IAudioManager", AUDIOMANAGER_METHODS)

AudioManager::AudioManager(const sp<middleware::ServiceConnection<IAudioManager>>& c) : mConnection(c) {}

sp<AudioManager> AudioManager::connect() {
    sp<middleware::ServiceConnection<IAudioManager>> c = new middleware::ServiceConnection<IAudioManager>("halvo.AudioManager");
    return c->open() ? new AudioManager(c) : nullptr;
}

int32_t AudioManager::setAudioCaptureSource(int32_t eType, int32_t eSource) {
    return mConnection->call<int32_t>(-1, [&](IAudioManager& c) { return c.setAudioCaptureSource(eType, eSource); });
}

int32_t AudioManager::setAudioVolume(int32_t eVolSrcType, int8_t value) {
    return mConnection->call<int32_t>(-1, [&](IAudioManager& c) { return c.setAudioVolume(eVolSrcType, value); });
}

void AudioManager::disconnect() {
    sp<IAudioManager> c = mConnection->close();
    if (c != nullptr) c->disconnect();
}

}  // namespace android
