// Server configuration singleton: clocks, payload types, ports, capture callbacks, A/V stamps.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "streamtap/Capture.h"
#include "streamtap/Lock.h"

typedef int (*capture_callback)();

class RtspServerConfig {
public:
    static RtspServerConfig* instance();
    static void release();
    virtual ~RtspServerConfig();

    void set_audio_clock(uint32_t rate);
    void set_video_clock(uint32_t rate);
    uint8_t clocks_ready() const { return m_audio_clock_set.load() && m_video_clock_set.load() ? 1 : 0; }

    void open_capture();
    void close_capture();
    // One medium at a time; the video open's result is kept (0: started).
    void open_video();
    void open_audio();
    void close_video();
    void close_audio();
    int last_video_open_result() const { return m_last_video_open.load(); }
    void SetTVParameterDefault() { m_pip_cfg.SetTVParameterDefault(); }

    void set_timestamp(int32_t stamp, int is_video);
    int32_t get_timestamp(int is_video);

    // Audio counts as flowing while the AAC sender has sent a frame within this window.
    static constexpr int kAudioFlowWindowMs = 500;
    void note_audio_sent(int now_ms);
    bool audio_flowing(int now_ms) const;

    std::string local_server_ip();
    void set_local_server_ip(const std::string& ip);

    std::atomic<int> m_last_video_open{0};
    std::atomic<uint32_t> m_video_clock{0};
    std::atomic<uint32_t> m_audio_clock{0};
    int32_t m_video_payload_type = 96;
    uint32_t m_audio_payload_type = 98;
    int32_t m_video_server_port = 8000;
    int32_t m_audio_server_port = 8002;
    capture_callback m_audio_open = nullptr;
    capture_callback m_audio_close = nullptr;
    capture_callback m_video_open = nullptr;
    capture_callback m_video_close = nullptr;
    std::atomic<uint8_t> m_audio_clock_set{0};
    std::atomic<uint8_t> m_video_clock_set{0};
    streamtapPIPCfg m_pip_cfg;

private:
    RtspServerConfig() = default;

    Lock m_lock;
    int32_t m_video_timestamp = 0;
    int32_t m_audio_timestamp = 0;
    std::string m_local_server_ip;
    // monotonic_ms of the last audio packet sent; meaningful once m_audio_sent_any is set.
    std::atomic<int32_t> m_audio_last_sent{0};
    std::atomic<bool> m_audio_sent_any{false};
};
