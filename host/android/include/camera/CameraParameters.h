// The camera's parameter set: "key=value;key=value" text, as the camera service hands it over.
#pragma once

#include <utils/String8.h>

#include <map>
#include <string>

namespace android {

class CameraParameters {
public:
    // Capture-mode keys of the camera stand-in.
    static const char KEY_TRAVELING_RES[];
    static const char KEY_TRAVELING_MODE[];
    static const char KEY_TRAVELING_FRAMERATE[];
    static const char KEY_TRAVELING_MAGIC_KEY[];
    static const char KEY_MAIN_INPUT_SOURCE[];
    static const char KEY_SUB_INPUT_SOURCE[];

    CameraParameters() = default;
    explicit CameraParameters(const String8& params) { unflatten(params); }

    String8 flatten() const;
    // Replaces the set with the pairs of the text; a piece without '=' is skipped.
    void unflatten(const String8& params);
    // Keys and values holding '=' or ';' would break the text: such a pair is refused.
    void set(const char* key, const char* value);
    void set(const char* key, int value);
    const char* get(const char* key) const;  // null when absent
    int getInt(const char* key) const;       // -1 when absent
    void remove(const char* key);

private:
    std::map<std::string, std::string> mMap;
};

}  // namespace android
