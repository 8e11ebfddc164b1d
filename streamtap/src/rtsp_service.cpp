#include "streamtap/rtsp_service.h"

#include <mutex>
#include <unistd.h>

#include "streamtap/MediaSession.h"
#include "streamtap/RtpSender.h"
#include "streamtap/RtspTransport.h"
#include "streamtap/StLog.h"

RtspService* g_pRtspService = nullptr;

namespace {

// Pushes come from other threads (binder pool, audio encoder): they hold this while they use
// the service, and the close takes it before it frees anything.
std::mutex g_service_mutex;
std::atomic<bool> g_service_closing{false};
std::atomic<std::atomic<uint8_t>*> g_run_flag{nullptr};

std::atomic<uint8_t> g_dump_pcm{0};
std::atomic<uint8_t> g_dump_aac{0};
std::atomic<uint8_t> g_dump_h264{0};

int push_item(bool video, const void* data, int length, int timestamp) {
    if (data == nullptr || length <= 0) return 0;
    std::lock_guard<std::mutex> g(g_service_mutex);
    RtspService* s = g_pRtspService;
    if (s == nullptr || s->transport == nullptr || g_service_closing.load()) return 0;
    cycle_buffer& b = video ? s->transport->h264_buffer() : s->transport->aac_buffer();
    for (int i = 0; i < 3; ++i) {
        if (b.newwrite(data, static_cast<uint32_t>(length), timestamp)) return 1;
        usleep(1000);
    }
    return 0;
}

void close_service(RtspService* s) {
    g_service_closing.store(true);
    if (s->transport != nullptr) {
        // Shut down without the push lock: capture threads that push are joined in here.
        s->transport->Shutdown();
        std::lock_guard<std::mutex> g(g_service_mutex);
        delete s->transport;
        s->transport = nullptr;
    }
    RtspServerConfig::release();
    H264RtpTransportSession::release();
    MP3RtpTransportSession::release();
}

}  // namespace

extern "C" {

void rtsp_service_create() {
    RtspService* s = new RtspService{};
    s->config = RtspServerConfig::instance();
    g_service_closing.store(false);
    std::lock_guard<std::mutex> g(g_service_mutex);
    g_pRtspService = s;
}

void rtsp_service_destroy() {
    RtspService* s = g_pRtspService;
    if (s == nullptr) return;
    close_service(s);
    {
        std::lock_guard<std::mutex> g(g_service_mutex);
        g_pRtspService = nullptr;
    }
    delete s;
}

void rtsp_service_set_audio_open(capture_callback cb) {
    if (g_pRtspService) g_pRtspService->config->m_audio_open = cb;
}
void rtsp_service_set_audio_close(capture_callback cb) {
    if (g_pRtspService) g_pRtspService->config->m_audio_close = cb;
}
void rtsp_service_set_video_open(capture_callback cb) {
    if (g_pRtspService) g_pRtspService->config->m_video_open = cb;
}
void rtsp_service_set_video_close(capture_callback cb) {
    if (g_pRtspService) g_pRtspService->config->m_video_close = cb;
}
void rtsp_service_set_audio_clock(uint32_t rate) {
    if (g_pRtspService) g_pRtspService->config->set_audio_clock(rate);
}
void rtsp_service_set_video_clock(uint32_t rate) {
    if (g_pRtspService) g_pRtspService->config->set_video_clock(rate);
}

int rtsp_service_open(int port) {
    RtspService* s = g_pRtspService;
    if (s == nullptr) return 1;
    s->h264_session = new H264MediaSession("h264");
    s->aac_session = new AacMediaSession("aac", -1);
    s->presentation = new MediaPresentation("vistrel");
    s->presentation->AddMediaSession(s->h264_session);
    s->presentation->AddMediaSession(s->aac_session);
    RtspTransport* t = new RtspTransport();
    t->AddPresentation(s->presentation);
    {
        std::lock_guard<std::mutex> g(g_service_mutex);
        s->transport = t;
    }
    H264RtpTransportSession::instance()->set_buffer(&t->h264_buffer());
    MP3RtpTransportSession::instance()->set_buffer(&t->aac_buffer());
    if (!t->Open("0.0.0.0", port, -1)) {
        rtsp_service_destroy();
        return 1;
    }
    return 0;
}

int rtsp_service_push_h264(const void* data, int length) { return push_item(true, data, length, 0); }

int rtsp_service_push_aac(const void* data, int length, int timestamp) {
    return push_item(false, data, length, timestamp);
}

void rtsp_service_set_run_flag(std::atomic<uint8_t>* flag) { g_run_flag.store(flag); }

void dump_pcm_on() { g_dump_pcm.store(1); }
void dump_pcm_off() { g_dump_pcm.store(0); }
uint8_t dump_pcm_enabled() { return g_dump_pcm.load(); }
void dump_aac_on() { g_dump_aac.store(1); }
void dump_aac_off() { g_dump_aac.store(0); }
uint8_t dump_aac_enabled() { return g_dump_aac.load(); }
void dump_h264_on() { g_dump_h264.store(1); }
void dump_h264_off() { g_dump_h264.store(0); }
uint8_t dump_h264_enabled() { return g_dump_h264.load(); }

}  // extern "C"

void rtsp_service_create_with(capture_callback audio_open, capture_callback audio_close,
                              capture_callback video_open, capture_callback video_close) {
    rtsp_service_create();
    rtsp_service_set_audio_open(audio_open);
    rtsp_service_set_audio_close(audio_close);
    rtsp_service_set_video_open(video_open);
    rtsp_service_set_video_close(video_close);
    rtsp_service_set_audio_clock(48000);
    rtsp_service_set_video_clock(90000);
}

int rtsp_service_push_h264_at(const void* data, int length, int timestamp) {
    return push_item(true, data, length, timestamp);
}

void rtsp_service_clear_run_flag() {
    std::atomic<uint8_t>* f = g_run_flag.load();
    if (f) f->store(0);
}

int rtsp_service_port() {
    std::lock_guard<std::mutex> g(g_service_mutex);
    return g_pRtspService && g_pRtspService->transport ? g_pRtspService->transport->port() : 0;
}
