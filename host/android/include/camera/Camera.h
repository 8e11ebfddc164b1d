// The camera client in the SoC's capture mode: connect by id, parameters as text, and the two
// handles a media recorder records from.
#pragma once

#include <utils/Errors.h>
#include <utils/RefBase.h>
#include <utils/String16.h>
#include <utils/String8.h>

#include <memory>
#include <mutex>

#include "camera/CameraParameters.h"

namespace android {

// What the camera service holds for one connected client.
struct CameraState {
    std::mutex lock;
    int id = 0;
    CameraParameters params;
    bool connected = true;
    bool unlocked = false;  // handed to a recorder
};

// The camera's remote interface and its recording proxy: both lead to the camera's state.
class ICamera : public virtual RefBase {
public:
    explicit ICamera(std::shared_ptr<CameraState> s) : mState(std::move(s)) {}
    std::shared_ptr<CameraState> state() const { return mState; }

private:
    std::shared_ptr<CameraState> mState;
};
class ICameraRecordingProxy : public virtual RefBase {
public:
    explicit ICameraRecordingProxy(std::shared_ptr<CameraState> s) : mState(std::move(s)) {}
    std::shared_ptr<CameraState> state() const { return mState; }

private:
    std::shared_ptr<CameraState> mState;
};

class Camera : public virtual RefBase {
public:
    // Null for an id outside 0..7.
    static sp<Camera> connect(int cameraId, const String16& clientPackageName, int clientUid);

    String8 getParameters() const;
    status_t setParameters(const String8& params);
    status_t unlock();
    status_t lock();
    void disconnect();

    sp<ICamera> remote() const { return mRemote; }
    sp<ICameraRecordingProxy> getRecordingProxy() const { return mProxy; }

private:
    explicit Camera(int id);
    std::shared_ptr<CameraState> mState;
    sp<ICamera> mRemote;
    sp<ICameraRecordingProxy> mProxy;
};

namespace camerahost {
// The unlock value the camera service wants for traveling capture on ids above 4: property
// "host.camera.travelkey", else the default below (the same default as the capture's setting).
extern const char kDefaultTravelKey[];
std::string travel_key();
// Whether a state with these parameters may record: traveling capture on ids above 4 needs the
// right unlock value.
bool may_record(int id, const CameraParameters& params);
}  // namespace camerahost

}  // namespace android
