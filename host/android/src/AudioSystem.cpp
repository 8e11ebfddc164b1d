#include "media/AudioSystem.h"

#include <mutex>

#include "MediaJournal.h"

namespace android {

status_t IAudioFlinger::setParameters(int ioHandle, const String8& keyValuePairs) {
    mediahost::journal("audioflinger setParameters %d %s", ioHandle, keyValuePairs.c_str());
    return NO_ERROR;
}

sp<IAudioFlinger> AudioSystem::get_audio_flinger() {
    static std::mutex lock;
    static sp<IAudioFlinger> flinger;
    std::lock_guard<std::mutex> g(lock);
    if (flinger == nullptr) flinger = new IAudioFlinger();
    return flinger;
}

}  // namespace android
