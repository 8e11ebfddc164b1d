// The capture seam: what the RTSP side needs of video and audio capture (livecamera.cpp,
// audiocapture.cpp).
#pragma once

#include <atomic>
#include <cstdint>

// Raised by a failed RTSP reply write and by the PIP listener; consumed by the transport loop.
extern std::atomic<uint8_t> g_close_capture;
// The follow-main value of the last configure_live_capture.
extern std::atomic<int32_t> g_follow_main;
// The traveling mode for the next capture start.
extern std::atomic<int32_t> g_traveling_mode;
// Property "hv.streamtap.log" (nonzero: per-unit debug logs) and "hv.streamtap.dumptosd".
extern std::atomic<uint8_t> g_debug_log;
extern std::atomic<uint8_t> g_dump_to_usb;
// The frame rate of the running capture (0: the recorder's default, kDefaultFrameRate).
extern std::atomic<int32_t> g_capture_frame_rate;
constexpr int kDefaultFrameRate = 25;

// Stores the nine DESCRIBE values; 0, or a nonzero status that refuses the request.
int configure_live_capture(int width, int height, int camera_id, int traveling_mode, int sub_source,
                           int h264_dump, int audio_dump, int follow_main, int frame_rate);
void get_video_resolution(int* width, int* height);
// A size the capture can give (its table, and the platform's limit).
bool capture_size_supported(int width, int height);

// The four capture callbacks' targets.
int Start_Video_Capture();
void Close_Video_Capture();
int start_audio_record_enc();
int stop_audio_record_enc();

// The PIP and audio-manager configuration member of the server configuration.
class streamtapPIPCfg {
public:
    streamtapPIPCfg();
    virtual ~streamtapPIPCfg();
    void initialize();
    void SetTVParameterDefault();
    void iniPipInfo();
};

// Shared between the settings above and the capture that starts from them.
extern int capture_saved_width;
extern int capture_saved_height;
extern int capture_saved_frame_rate;
void set_video_resolution(int width, int height);
