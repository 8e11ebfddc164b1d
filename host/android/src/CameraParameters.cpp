#include "camera/CameraParameters.h"

#include <cstdlib>
#include <cstring>

namespace android {

const char CameraParameters::KEY_TRAVELING_RES[] = "traveling-res";
const char CameraParameters::KEY_TRAVELING_MODE[] = "traveling-mode";
const char CameraParameters::KEY_TRAVELING_FRAMERATE[] = "traveling-frame-rate";
const char CameraParameters::KEY_TRAVELING_MAGIC_KEY[] = "traveling-magic-key";
const char CameraParameters::KEY_MAIN_INPUT_SOURCE[] = "main-input-source";
const char CameraParameters::KEY_SUB_INPUT_SOURCE[] = "sub-input-source";

String8 CameraParameters::flatten() const {
    std::string s;
    for (const auto& kv : mMap) {
        if (!s.empty()) s += ';';
        s += kv.first + '=' + kv.second;
    }
    return String8(s.c_str());
}

void CameraParameters::unflatten(const String8& params) {
    mMap.clear();
    const std::string text(params.c_str(), params.size());
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(at, end - at);
        const size_t eq = piece.find('=');
        if (eq != std::string::npos && eq > 0) mMap[piece.substr(0, eq)] = piece.substr(eq + 1);
        at = end + 1;
    }
}

void CameraParameters::set(const char* key, const char* value) {
    if (key == nullptr || value == nullptr || key[0] == '\0') return;
    if (strpbrk(key, "=;") != nullptr || strchr(value, ';') != nullptr) return;
    mMap[key] = value;
}

void CameraParameters::set(const char* key, int value) { set(key, std::to_string(value).c_str()); }

const char* CameraParameters::get(const char* key) const {
    auto it = mMap.find(key);
    return it == mMap.end() ? nullptr : it->second.c_str();
}

int CameraParameters::getInt(const char* key) const {
    const char* v = get(key);
    return v == nullptr ? -1 : atoi(v);
}

void CameraParameters::remove(const char* key) { mMap.erase(key); }

}  // namespace android
