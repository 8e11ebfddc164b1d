#include "camera/Camera.h"

#include <cutils/properties.h>

#include <string>

#include "MediaJournal.h"

namespace android {

namespace camerahost {

const char kDefaultTravelKey[] = "tr4velcap0";

std::string travel_key() {
    char value[PROPERTY_VALUE_MAX];
    property_get("host.camera.travelkey", value, kDefaultTravelKey);
    return value;
}

bool may_record(int id, const CameraParameters& params) {
    if (id <= 4 || params.get(CameraParameters::KEY_TRAVELING_MODE) == nullptr) return true;
    const char* key = params.get(CameraParameters::KEY_TRAVELING_MAGIC_KEY);
    return key != nullptr && travel_key() == key;
}

}  // namespace camerahost

namespace {

// The unlock value is a secret: the journal shows only whether it matched.
std::string journal_text(const CameraParameters& params) {
    CameraParameters shown = params;
    const char* key = params.get(CameraParameters::KEY_TRAVELING_MAGIC_KEY);
    if (key != nullptr) {
        shown.set(CameraParameters::KEY_TRAVELING_MAGIC_KEY, camerahost::travel_key() == key ? "<ok>" : "<wrong>");
    }
    return shown.flatten().c_str();
}

}  // namespace

Camera::Camera(int id) : mState(std::make_shared<CameraState>()) {
    mState->id = id;
    mState->params.set("preview-size", "1280x720");
    mState->params.set("preview-frame-rate", 25);
    mRemote = new ICamera(mState);
    mProxy = new ICameraRecordingProxy(mState);
}

sp<Camera> Camera::connect(int cameraId, const String16& /*clientPackageName*/, int /*clientUid*/) {
    if (cameraId < 0 || cameraId > 7) {
        mediahost::journal("camera connect %d refused", cameraId);
        return nullptr;
    }
    mediahost::journal("camera connect %d", cameraId);
    return new Camera(cameraId);
}

String8 Camera::getParameters() const {
    std::lock_guard<std::mutex> g(mState->lock);
    return mState->params.flatten();
}

status_t Camera::setParameters(const String8& params) {
    std::lock_guard<std::mutex> g(mState->lock);
    if (!mState->connected) return NO_INIT;
    mState->params.unflatten(params);
    mediahost::journal("camera setParameters %s", journal_text(mState->params).c_str());
    return NO_ERROR;
}

status_t Camera::unlock() {
    std::lock_guard<std::mutex> g(mState->lock);
    if (!mState->connected) return NO_INIT;
    mState->unlocked = true;
    mediahost::journal("camera unlock");
    return NO_ERROR;
}

status_t Camera::lock() {
    std::lock_guard<std::mutex> g(mState->lock);
    if (!mState->connected) return NO_INIT;
    mState->unlocked = false;
    mediahost::journal("camera lock");
    return NO_ERROR;
}

void Camera::disconnect() {
    std::lock_guard<std::mutex> g(mState->lock);
    if (!mState->connected) return;
    mState->connected = false;
    mediahost::journal("camera disconnect %d", mState->id);
}

}  // namespace android
