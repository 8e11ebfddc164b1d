// Video capture: the camera in the SoC's traveling mode and the media recorder, whose encoded
// units come back through "streamtap.rtp"; the PIP-manager listener that stops capture.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <camera/Camera.h>
#include <camera/CameraParameters.h>
#include <cutils/properties.h>
#include <media/MediaRecorder.h>
#include <middleware/AudioManager.h>
#include <middleware/PipManager.h>
#include <tvmanager/TvManager.h>

#include "streamtap/Capture.h"
#include "streamtap/Lock.h"
#include "streamtap/StLog.h"
#include "streamtap/StreamtapService.h"
#include "streamtap/rtsp_service.h"

using android::sp;
using streamtap::st_log;
using streamtap::st_log_only;

namespace {

const char* kCapture = "livecamera";
const char* kPip = "livepipmanager";
const char* kVersion = "1.5.7.android - CL1448092";
// The camera service's unlock value for traveling capture: a setting, never logged.
const char* kTravelKeyProperty = "hv.streamtap.travelkey";
const char* kTravelKeyDefault = "tr4velcap0";

struct Resolution {
    int width, height, value;
};
const Resolution kTravelingRes[] = {{720, 576, 0}, {320, 240, 1},  {720, 480, 2},  {640, 480, 3},   {480, 320, 5},
                                    {720, 400, 9}, {640, 368, 10}, {320, 176, 11}, {1280, 720, 12}, {1920, 1080, 13}};

sp<android::Camera> g_camera;
sp<android::MediaRecorder> g_recorder;
sp<android::TvManager> g_tv_manager;
sp<android::AudioManager> g_audio_manager;
// Replaced on the transport thread, dropped on a binder thread: only touched under this lock,
// and disconnected outside it (a callback's disconnect must not wait for the lock's holder).
std::mutex g_pip_lock;
sp<android::PipManager> g_pip_manager;

int g_frame_rate = 0;
int g_camera_id = 0;
int g_sub_source = 0;
int g_video_bitrate = 0;
char g_platform[256];

uint8_t property_flag(const char* key) {
    char value[100];
    memset(value, 0, sizeof value);
    property_get(key, value, "0");
    return atoi(value) != 0 ? 1 : 0;
}

void travel_key(char* out) {
    memset(out, 0, PROPERTY_VALUE_MAX);
    property_get(kTravelKeyProperty, out, kTravelKeyDefault);
}

int openAudioManager() {
    st_log_only(kCapture, "openAudioManager");
    if (g_audio_manager != nullptr) return 0;
    g_audio_manager = android::AudioManager::connect();
    if (g_audio_manager == nullptr) {
        st_log_only(kCapture, "can't connect audio manager");
        return -1;
    }
    return 0;
}

void closeAudioManager() {
    st_log_only(kCapture, "closeAudioManager");
    if (g_audio_manager != nullptr) {
        g_audio_manager->disconnect();
        g_audio_manager.clear();
    }
}

void set_audio_capture_source(int type, int source) {
    if (openAudioManager() != 0) return;
    g_audio_manager->setAudioCaptureSource(type, source);
    closeAudioManager();
}

int openPipManager() {
    st_log(kPip, "openPipManager");
    sp<android::PipManager> fresh = android::PipManager::connect();
    sp<android::PipManager> old;
    {
        std::lock_guard<std::mutex> g(g_pip_lock);
        old = g_pip_manager;
        g_pip_manager = fresh;
    }
    // Each DESCRIBE reconnects: the connection it replaces goes, with its registration.
    if (old != nullptr) old->disconnect();
    if (fresh == nullptr) {
        st_log(kPip, "can't get pip manager");
        return -1;
    }
    return 0;
}

void closePipManager() {
    st_log(kPip, "closePipManager");
    sp<android::PipManager> held;
    {
        std::lock_guard<std::mutex> g(g_pip_lock);
        held = g_pip_manager;
        g_pip_manager.clear();
    }
    if (held != nullptr) held->disconnect();
}

class PipListener : public android::PipManagerListener {
public:
    void notifyCallback(const void*, size_t) override {}
    void postEventCallback(const void*, size_t) override {}
    void dataCallback(const void* record, size_t size) override {
        if (record == nullptr || size < 24) return;
        int32_t code = 0;
        memcpy(&code, static_cast<const uint8_t*>(record) + 20, sizeof code);
        if (code != 1 && code != 3) return;
        st_log(kPip, "PipListener::dataCallback ----->EV_TRAVELING_CALLBACK_UNSUPPORT");
        g_close_capture.store(1);
        if (code == 3) g_follow_main.store(0);
        closePipManager();
    }
    void sourceCallback(const void*, size_t) override {}
    void windowCallback(const void*, size_t) override {}
    void modeCallback(const void*, size_t) override {}
    void audioCallback(const void*, size_t) override {}
    void signalCallback(const void*, size_t) override {}
    void errorCallback(const void*, size_t) override {}
    void statusCallback(const void*, size_t) override {}
    // The service is gone: its handle is of no further use, the next DESCRIBE connects anew.
    void serviceDiedCallback(const void*, size_t) override { closePipManager(); }
};

}  // namespace

bool capture_size_supported(int width, int height) {
    bool listed = false;
    for (const Resolution& r : kTravelingRes) listed = listed || (r.width == width && r.height == height);
    if (!listed) return false;
    if (width == 1920 && height == 1080) {
        char platform[PROPERTY_VALUE_MAX];
        memset(platform, 0, sizeof platform);
        property_get("ro.board.platform", platform, "android");
        if (strncmp(platform, "tamra", 5) == 0) return false;
    }
    return true;
}

int configure_live_capture(int width, int height, int camera_id, int traveling_mode, int sub_source,
                           int h264_dump, int audio_dump, int follow_main, int frame_rate) {
    st_log_only(kCapture, "**********Streamtap version::%s.**********", kVersion);
    memset(g_platform, 0, sizeof g_platform);
    property_get("ro.board.platform", g_platform, "android");
    st_log_only(kCapture, "******the platform is %s******", g_platform);
    g_debug_log.store(property_flag("hv.streamtap.log"));
    g_dump_to_usb.store(property_flag("hv.streamtap.dumptosd"));
    g_camera_id = camera_id;
    g_traveling_mode.store(traveling_mode);
    if (h264_dump == 1) dump_h264_on();
    if (audio_dump == 1) {
        dump_pcm_on();
        dump_aac_on();
    }
    g_sub_source = sub_source;
    set_video_resolution(width, height);
    capture_saved_width = width;
    capture_saved_height = height;
    g_follow_main.store(follow_main);
    g_frame_rate = frame_rate;
    capture_saved_frame_rate = frame_rate;

    if (openPipManager() != 0) return 0;
    st_log_only(kCapture, "[PipListener]mPipManager_client->openPipManager2 ");
    g_close_capture.store(0);
    sp<android::PipManager> pip;
    {
        std::lock_guard<std::mutex> g(g_pip_lock);
        pip = g_pip_manager;
    }
    // An event may already have closed it: then there is nothing to listen to.
    if (pip == nullptr) return 0;
    const android::status_t r = pip->setListener(new PipListener());
    if (r == 0) return 0;
    st_log_only(kCapture, "[PipListener]mPipManager_client->setListener failed");
    return r;
}

int Start_Video_Capture() {
    // A second open without a close between (a follow-main re-open and a new PLAY) first lets go
    // of the camera and recorder it holds: one camera client at a time.
    if (g_camera != nullptr || g_recorder != nullptr) Close_Video_Capture();
    set_video_resolution(capture_saved_width, capture_saved_height);
    int w = 0;
    int h = 0;
    get_video_resolution(&w, &h);
    g_frame_rate = capture_saved_frame_rate;
    g_capture_frame_rate.store(g_frame_rate);
    const int mode = g_traveling_mode.load();
    st_log_only(kCapture, "Start_Video_Capture--->g_resolution_width = %d \n", w);
    st_log_only(kCapture, "Start_Video_Capture--->g_resolution_height = %d \n", h);
    st_log_only(kCapture, "Start_Video_Capture--->Cameraid = %d \n", g_camera_id);
    st_log_only(kCapture, "Start_Video_Capture--->travelingMode = %d \n", mode);
    st_log_only(kCapture, "Start_Video_Capture--->subinputtype = %d \n", g_sub_source);
    st_log_only(kCapture, "Start_Video_Capture--->g_video_fps = %d \n", g_frame_rate);
    g_video_bitrate = g_camera_id > 4 ? 2048000 : 1024000;

    g_camera = android::Camera::connect(g_camera_id, android::String16(""), -1);
    if (g_camera == nullptr) {
        st_log_only(kCapture, "streamtap Camera::connect() fail \n");
        return 1;
    }
    android::CameraParameters params(g_camera->getParameters());

    const Resolution* res = nullptr;
    for (const Resolution& r : kTravelingRes) {
        if (r.width == w && r.height == h) res = &r;
    }
    if (res == nullptr) {
        st_log_only(kCapture, "\n streamtap not support resolution width=%d,height=%d,\n", w, h);
        return 1;
    }
    if (w == 1920 && h == 1080 && strncmp(g_platform, "tamra", 5) == 0) {
        st_log_only(kCapture, "\n streamtap not support resolution width=%d,height=%d on chip of %s,\n", w, h, g_platform);
        return 1;
    }
    params.set("traveling-res", std::to_string(res->value).c_str());

    if (g_camera_id > 4) {
        params.set(android::CameraParameters::KEY_TRAVELING_MODE, mode);
        params.set(android::CameraParameters::KEY_TRAVELING_FRAMERATE, g_frame_rate);
        char key[PROPERTY_VALUE_MAX];
        travel_key(key);
        params.set(android::CameraParameters::KEY_TRAVELING_MAGIC_KEY, key);
        memset(key, 0, sizeof key);
        st_log_only(kCapture, "openTvManager");
        g_tv_manager = android::TvManager::connect();
        bool have_main = false;
        int main_source = 0;
        if (g_tv_manager == nullptr) {
            st_log_only(kCapture, "can't connect tv manager");
        } else {
            main_source = android::TvManager::getCurrentMainInputSource();
            have_main = true;
            st_log_only(kCapture, "closeTvManager");
            android::TvManager::disconnect();
            g_tv_manager.clear();
        }
        if (mode == 4) {
            // Without a TV manager there is no main source to name: the key is left out.
            if (have_main) params.set(android::CameraParameters::KEY_MAIN_INPUT_SOURCE, main_source);
            params.set(android::CameraParameters::KEY_SUB_INPUT_SOURCE, g_sub_source);
            set_audio_capture_source(0, 1);
        } else {
            set_audio_capture_source(0, 0);
        }
    } else if (g_camera_id == 3) {
        params.set(android::CameraParameters::KEY_TRAVELING_MODE, mode);
        set_audio_capture_source(0, 0);
    }

    g_camera->setParameters(params.flatten());
    g_camera->unlock();

    g_recorder = new android::MediaRecorder();
    if (g_recorder == nullptr) {
        st_log_only(kCapture, "Create mediacorder object error\n");
        return 1;
    }
    if (g_recorder->setCamera(g_camera->remote(), g_camera->getRecordingProxy()) != 0) {
        st_log_only(kCapture, "streamtap mediacorder setCamera error\n");
        return 1;
    }
    if (g_recorder->setVideoSource(1) != 0) {
        st_log_only(kCapture, "streamtap mediacorder setVideoSource error\n");
        return 1;
    }
    if (g_recorder->setOutputFormat(10) != 0) {
        st_log_only(kCapture, "streamtap mediacorder setOutputFormat error\n");
        return 1;
    }
    if (g_recorder->setVideoEncoder(2) != 0) {
        st_log_only(kCapture, "streamtap mediacorder setVideoEncoder error\n");
        return 1;
    }
    g_recorder->setVideoSize(w, h);
    g_recorder->setVideoFrameRate(g_frame_rate);
    const char* id_text = "";
    switch (g_camera_id) {
    case 3: id_text = "video-param-camera-id=3"; break;
    case 5: id_text = "video-param-camera-id=5"; break;
    case 6: id_text = "video-param-camera-id=6"; break;
    case 7: id_text = "video-param-camera-id=7"; break;
    default: break;
    }
    g_recorder->setParameters(android::String8(id_text));
    st_log_only(kCapture, "******videobitrate is %d******", g_video_bitrate);
    char rate_text[101];
    snprintf(rate_text, sizeof rate_text, "video-param-encoding-bitrate=%u", static_cast<unsigned>(g_video_bitrate));
    g_recorder->setParameters(android::String8(rate_text));
    const int r = g_recorder->prepare();
    if (r != 0) {
        st_log_only(kCapture, "streamtap mediacorder prepare error ret = %d ", r);
        return 1;
    }
    if (g_recorder->start() != 0) {
        st_log_only(kCapture, "streamtap mediacorder  start error");
        return 1;
    }
    st_log_only(kCapture, "Start_Video_Capture end");
    return 0;
}

void Close_Video_Capture() {
    st_log_only(kCapture, "Close_Video_Capture begin");
    if (dump_h264_enabled()) dump_h264_off();
    close_h264_dump();
    if (g_recorder != nullptr) {
        st_log_only(kCapture, "Close_Video_Capture begin--1");
        g_recorder->stop();
        st_log_only(kCapture, "Close_Video_Capture begin--2");
        g_recorder->release();
        st_log_only(kCapture, "Close_Video_Capture begin--3");
        g_recorder.clear();
    }
    st_log_only(kCapture, "Close_Video_Capture begin--4");
    if (g_camera != nullptr) {
        st_log_only(kCapture, "Close_Video_Capture begin--5");
        g_camera->lock();
        st_log_only(kCapture, "Close_Video_Capture begin--6");
        g_camera->disconnect();
        st_log_only(kCapture, "Close_Video_Capture begin--7");
        g_camera.clear();
        st_log_only(kCapture, "Close_Video_Capture begin--8");
        st_log_only(kCapture, "Close_Video_Capture begin--9");
    }
    st_log_only(kCapture, "Close_Video_Capture begin--10");
    st_log_only(kCapture, "reset_video_parameter");
    set_video_resolution(0, 0);
    g_frame_rate = 0;
    g_video_bitrate = 0;
}
