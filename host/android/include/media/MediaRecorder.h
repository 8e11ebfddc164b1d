// The platform's media recorder, as the capture uses it: camera source 1, output format 10 (the
// encoded units go to the binder service "streamtap.rtp", no file), H.264 encoder 2.
#pragma once

#include <utils/Errors.h>
#include <utils/RefBase.h>
#include <utils/String8.h>

#include <memory>

#include "camera/Camera.h"

namespace android {

class MediaRecorder : public virtual RefBase {
public:
    MediaRecorder();
    ~MediaRecorder() override;

    status_t setCamera(const sp<ICamera>& camera, const sp<ICameraRecordingProxy>& proxy);
    status_t setVideoSource(int vs);
    status_t setOutputFormat(int of);
    status_t setVideoEncoder(int ve);
    status_t setVideoSize(int width, int height);
    status_t setVideoFrameRate(int frames_per_second);
    // "key=value" pairs: video-param-camera-id, video-param-encoding-bitrate; others are kept out.
    status_t setParameters(const String8& params);
    status_t prepare();
    status_t start();
    status_t stop();
    status_t release();

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace android
