#include "middleware/AudioManager.h"

#include "middleware/Lookup.h"

namespace android {

CF_IMPLEMENT_INTERFACE(AudioManager, "halvo.IAudioManager", AUDIOMANAGER_METHODS)

AudioManager::AudioManager(const sp<IAudioManager>& c) : mConnection(c) {}

sp<AudioManager> AudioManager::connect() {
    sp<IAudioManager> c = middleware::lookUp<IAudioManager>("halvo.AudioManager");
    return c != nullptr ? new AudioManager(c) : nullptr;
}

int32_t AudioManager::setAudioCaptureSource(int32_t eType, int32_t eSource) {
    sp<IAudioManager> c = clientframework::copyUnder(mLock, mConnection);
    return c != nullptr ? c->setAudioCaptureSource(eType, eSource) : -1;
}

int32_t AudioManager::setAudioVolume(int32_t eVolSrcType, int8_t value) {
    sp<IAudioManager> c = clientframework::copyUnder(mLock, mConnection);
    return c != nullptr ? c->setAudioVolume(eVolSrcType, value) : -1;
}

void AudioManager::disconnect() { middleware::dropUnder(mLock, mConnection); }

}  // namespace android
