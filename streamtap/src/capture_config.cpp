// The capture settings the RTSP side reads: DESCRIBE's values, the capture size for the SDP,
// the debug settings and the PIP configuration member.
#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "streamtap/Capture.h"
#include "streamtap/Lock.h"
#include "streamtap/StLog.h"
#include "streamtap/rtsp_service.h"

using streamtap::st_log;
using streamtap::st_log_only;

std::atomic<uint8_t> g_close_capture{0};
std::atomic<int32_t> g_follow_main{0};
std::atomic<int32_t> g_traveling_mode{0};
std::atomic<uint8_t> g_debug_log{0};
std::atomic<uint8_t> g_dump_to_usb{0};

namespace {

const char* kCapture = "livecamera";
const char* kPipCfg = "streamtapPIPCfg";
const char* kVersion = "1.5.7.android - CL1448092";

Lock g_capture_lock;
int g_width = 0;
int g_height = 0;
int g_camera_id = 0;
int g_sub_source = 0;
char g_platform[256];

uint8_t property_flag(const char* key) {
    char value[PROPERTY_VALUE_MAX];
    memset(value, 0, sizeof value);
    property_get(key, value, "0");
    return atoi(value) != 0 ? 1 : 0;
}

}  // namespace

// Capture state shared with the host capture (read-only there).
int capture_saved_width = 0;
int capture_saved_height = 0;
int capture_saved_frame_rate = 0;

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
    {
        LockGuard g(g_capture_lock);
        g_height = height;
        g_width = width;
    }
    capture_saved_width = width;
    capture_saved_height = height;
    g_follow_main.store(follow_main);
    capture_saved_frame_rate = frame_rate;
    // The host has no PIP-manager client: capture goes on without a listener.
    st_log_only(kCapture, "openPipManager");
    st_log_only(kCapture, "can't get pip manager");
    return 0;
}

void get_video_resolution(int* width, int* height) {
    st_log_only(kCapture, "get_video_resolution");
    LockGuard g(g_capture_lock);
    if (width) *width = g_width;
    if (height) *height = g_height;
}

void set_video_resolution(int width, int height) {
    LockGuard g(g_capture_lock);
    g_width = width;
    g_height = height;
}

streamtapPIPCfg::streamtapPIPCfg() {
    st_log(kPipCfg, "streamtapPIPCfg::streamtapPIPCfg");
    initialize();
}

streamtapPIPCfg::~streamtapPIPCfg() { st_log(kPipCfg, "streamtapPIPCfg::~streamtapPIPCfg"); }

void streamtapPIPCfg::initialize() {
    st_log(kPipCfg, "streamtapPIPCfg::initialize");
    SetTVParameterDefault();
    iniPipInfo();
}

void streamtapPIPCfg::SetTVParameterDefault() { st_log(kPipCfg, "streamtapPIPCfg::SetTVParameterDefault"); }

void streamtapPIPCfg::iniPipInfo() { st_log(kPipCfg, "streamtapPIPCfg::iniPipInfo"); }
