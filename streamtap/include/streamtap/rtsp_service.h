// The C-style service API over the one RTSP server object.
#pragma once

#include <cstdint>

#include "streamtap/RtspServerConfig.h"

class RtspTransport;
class MediaPresentation;
class H264MediaSession;
class AacMediaSession;

struct RtspService {
    RtspTransport* transport;
    MediaPresentation* presentation;
    H264MediaSession* h264_session;
    AacMediaSession* aac_session;
    RtspServerConfig* config;
};

extern RtspService* g_pRtspService;

extern "C" {
void rtsp_service_create();
void rtsp_service_destroy();
void rtsp_service_set_audio_open(capture_callback cb);
void rtsp_service_set_audio_close(capture_callback cb);
void rtsp_service_set_video_open(capture_callback cb);
void rtsp_service_set_video_close(capture_callback cb);
void rtsp_service_set_audio_clock(uint32_t rate);
void rtsp_service_set_video_clock(uint32_t rate);
// 0 on success, 1 on failure.
int rtsp_service_open(int port);
// 1 stored, 0 refused or no service.
int rtsp_service_push_h264(const void* data, int length);
int rtsp_service_push_aac(const void* data, int length, int timestamp);
void rtsp_service_set_run_flag(std::atomic<uint8_t>* flag);

void dump_pcm_on();
void dump_pcm_off();
uint8_t dump_pcm_enabled();
void dump_aac_on();
void dump_aac_off();
uint8_t dump_aac_enabled();
void dump_h264_on();
void dump_h264_off();
uint8_t dump_h264_enabled();
}

// rtsp_service_create, then the four capture callbacks and the clocks every caller uses:
// 48 kHz audio, 90 kHz video.
void rtsp_service_create_with(capture_callback audio_open, capture_callback audio_close,
                              capture_callback video_open, capture_callback video_close);
// One H.264 item with a given stamp (the frame buffers' milliseconds; 0 is now).
int rtsp_service_push_h264_at(const void* data, int length, int timestamp);
// Clears main's run flag (the transport's connection limit ends the process).
void rtsp_service_clear_run_flag();
int rtsp_service_port();  // the listening port (tests open on port 0)
