// The host's capture: the media recorder is a feeder program gated by a property, the audio
// recorder and AAC encoder an ADTS file replayed into rtsp_service_push_aac.
#include <cstdlib>
#include <memory>

#include <cutils/properties.h>

#include "mediafeed/AdtsFeeder.h"
#include "streamtap/Capture.h"
#include "streamtap/StLog.h"
#include "streamtap/StreamtapService.h"
#include "streamtap/rtsp_service.h"

using streamtap::st_log;
using streamtap::st_log_only;

namespace {

const char* kCapture = "livecamera";
const char* kAudio = "streamtapaudiomain";
// Read by host/mediafeed's h264feed, which sends units to "streamtap.rtp" only while it is 1.
const char* kRecordingProperty = "host.mediarecorder.recording";

mediafeed::AdtsFeeder* g_feeder = nullptr;

}  // namespace

int Start_Video_Capture() {
    set_video_resolution(capture_saved_width, capture_saved_height);
    int w = 0;
    int h = 0;
    get_video_resolution(&w, &h);
    st_log_only(kCapture, "Start_Video_Capture--->g_resolution_width = %d \n", w);
    st_log_only(kCapture, "Start_Video_Capture--->g_resolution_height = %d \n", h);
    st_log_only(kCapture, "Start_Video_Capture--->travelingMode = %d \n", g_traveling_mode.load());
    st_log_only(kCapture, "Start_Video_Capture--->g_video_fps = %d \n", capture_saved_frame_rate);
    property_set(kRecordingProperty, "1");
    st_log_only(kCapture, "Start_Video_Capture end");
    return 0;
}

void Close_Video_Capture() {
    st_log_only(kCapture, "Close_Video_Capture begin");
    if (dump_h264_enabled()) dump_h264_off();
    close_h264_dump();
    property_set(kRecordingProperty, "0");
    st_log_only(kCapture, "reset_video_parameter");
    set_video_resolution(0, 0);
}

int start_audio_record_enc() {
    st_log(kAudio, "start_audio_record_enc");
    const char* file = getenv("HOST_STREAMTAP_AAC");
    if (file == nullptr || file[0] == '\0') {
        st_log(kAudio, "no audio source (HOST_STREAMTAP_AAC unset)");
        return 0;
    }
    if (g_feeder == nullptr) g_feeder = new mediafeed::AdtsFeeder();
    if (!g_feeder->start(file, [](const uint8_t* d, int n) { return rtsp_service_push_aac(d, n, 0); })) {
        st_log(kAudio, "open %s failed", file);
    }
    return 0;
}

int stop_audio_record_enc() {
    st_log(kAudio, "stop_audio_record_enc");
    if (dump_pcm_enabled()) dump_pcm_off();
    if (dump_aac_enabled()) dump_aac_off();
    if (g_feeder != nullptr) g_feeder->stop();
    return 0;
}
