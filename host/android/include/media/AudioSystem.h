// The audio service as the capture reaches it: its parameters, journalled.
#pragma once

#include <utils/Errors.h>
#include <utils/RefBase.h>
#include <utils/String8.h>

namespace android {

class IAudioFlinger : public virtual RefBase {
public:
    status_t setParameters(int ioHandle, const String8& keyValuePairs);
};

class AudioSystem {
public:
    static sp<IAudioFlinger> get_audio_flinger();
};

}  // namespace android
