#include "ServerHarness.h"

#include <chrono>
#include <thread>

namespace harness {

Counters counters;
std::function<void()> on_video_open;
std::function<void()> on_video_close;
std::function<void()> on_audio_open;
std::function<void()> on_audio_close;

namespace {
int video_open() {
    counters.video_open++;
    if (on_video_open) on_video_open();
    return 0;
}
int video_close() {
    counters.video_close++;
    if (on_video_close) on_video_close();
    return 0;
}
int audio_open() {
    counters.audio_open++;
    if (on_audio_open) on_audio_open();
    return 0;
}
int audio_close() {
    counters.audio_close++;
    if (on_audio_close) on_audio_close();
    return 0;
}
}  // namespace

Server::Server() {
    counters.video_open = counters.video_close = counters.audio_open = counters.audio_close = 0;
    rtsp_service_create_with(audio_open, audio_close, video_open, video_close);
    // Free source ports, so that tests running side by side do not share 8000 and 8002.
    RtspServerConfig* cfg = RtspServerConfig::instance();
    video_port = peer::free_port(true);
    audio_port = peer::free_port(true);
    cfg->m_video_server_port = video_port;
    cfg->m_audio_server_port = audio_port;
    set_session_id_counter(1880);
    if (rtsp_service_open(0) == 0) mPort = rtsp_service_port();
    // No encoder behind these callbacks: DESCRIBE does not wait for its parameter sets.
    if (mPort > 0) transport()->set_parameter_set_wait_ms(0);
}

Server::~Server() {
    rtsp_service_destroy();
    on_video_open = nullptr;
    on_video_close = nullptr;
    on_audio_open = nullptr;
    on_audio_close = nullptr;
}

bool eventually(const std::function<bool()>& cond, int timeout_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
}

}  // namespace harness
