// The capture state the RTSP side reads: the flags, the capture size for the SDP, the debug
// settings and the PIP configuration member. The video capture (livecamera.cpp) sets them.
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
std::atomic<int32_t> g_capture_frame_rate{0};

namespace {

const char* kCapture = "livecamera";
const char* kPipCfg = "streamtapPIPCfg";

Lock g_capture_lock;
int g_width = 0;
int g_height = 0;

}  // namespace

// Saved by configure_live_capture, copied by each capture start.
int capture_saved_width = 0;
int capture_saved_height = 0;
int capture_saved_frame_rate = 0;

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
