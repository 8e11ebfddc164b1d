// The RTSP server: listen thread, at most five sessions, and the media pipeline's life.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

#include "streamtap/MediaSession.h"
#include "streamtap/RtspMessage.h"
#include "streamtap/cycle_buffer.h"

class RtspTransport;

constexpr int kRtspMaxSessions = 5;
constexpr int kRtspFirstConnectionLimit = 120000;
// The SSRC every RTP packet of both senders carries.
constexpr uint32_t kRtpSsrc = 10;

int next_session_id();
// For tests: the counter's next value becomes value + 1.
void set_session_id_counter(int value);

class RtspSession {
public:
    RtspSession(int fd, const sockaddr_in& server, const sockaddr_in& client, RtspTransport* owner);
    virtual ~RtspSession();
    int ProcessRequest(int* type);
    RtspResponse* response() { return m_pRtspResponse; }

    RtspSession(const RtspSession&) = delete;
    RtspSession& operator=(const RtspSession&) = delete;

private:
    int HandleDescribe();
    void HandleSetup();
    bool SetupMedia(MediaSession* media, unsigned* server_port, unsigned* client_port);
    void HandlePlayOrPause(bool play);

    RtspResponse* m_pRtspResponse;
    RtspTransport* m_owner;
    std::string m_session_name;
    std::string m_rtp_info;
};

class RtspTransport : public PresentationList {
public:
    RtspTransport();
    ~RtspTransport() override;
    virtual int Open(const char* address, int port, int unused);
    virtual int Close();
    void CloseThread();
    void Shutdown();
    void CloseVideoAndAudioDecodeAndSend();

    cycle_buffer& h264_buffer() { return m_h264_buffer; }
    cycle_buffer& aac_buffer() { return m_aac_buffer; }
    int conn_amount() const { return m_conn_amount.load(); }
    bool capture_started() const { return m_capture_started.load() != 0; }
    int port() const { return m_port; }
    // For tests: the first-connection counter.
    std::atomic<int32_t> m_first_connections{0};

private:
    void ListenLoop();
    bool ServeSessions(const std::map<int, bool>& readable);
    void AcceptConnection();
    void EndSession(int fd, bool already_closed);
    void StartPipeline(int fd);

    std::string m_listen_ip;
    int m_port = 0;
    int m_listen_sock = -1;
    int m_wake[2] = {-1, -1};
    sockaddr_in m_server_addr{};
    int m_opened = 0;
    std::map<int, RtspSession*> m_sessions;
    std::atomic<int> m_conn_amount{0};
    std::atomic<uint8_t> m_capture_started{0};
    cycle_buffer m_aac_buffer;
    cycle_buffer m_h264_buffer;
    std::thread m_listen_thread;
    std::atomic<int> m_running{0};
};
