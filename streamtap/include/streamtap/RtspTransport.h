// The RTSP server: listen thread, at most five sessions, and the media pipeline's life.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

#include "streamtap/MediaSession.h"
#include "streamtap/RtpSender.h"
#include "streamtap/RtspMessage.h"
#include "streamtap/cycle_buffer.h"

class RtspTransport;

constexpr int kRtspMaxSessions = 5;
// After this many sessions that played, the end of the last session ends the process (the
// board's init starts it again): a fresh process from time to time.
constexpr int kRtspFirstConnectionLimit = 120000;

int next_session_id();
// For tests: the counter's next value becomes value + 1.
void set_session_id_counter(int value);

class RtspSession {
public:
    RtspSession(int fd, const sockaddr_in& server, const sockaddr_in& client, RtspTransport* owner);
    virtual ~RtspSession();
    // Reads one request (waiting for it) and answers it: 0 keeps the session, -1 ends it.
    int ProcessRequest(int* type);
    // Answers the request the response has just taken: 0 keeps the session, -1 ends it.
    int HandleRequest(int* type);
    RtspResponse* response() { return m_pRtspResponse; }
    RtspSessionState& state() { return m_state; }
    const RtspSessionState& const_state() const { return m_state; }
    int64_t last_request_ms() const { return m_last_request_ms; }
    void set_last_request_ms(int64_t t) { m_last_request_ms = t; }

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
    RtspSessionState m_state;
    int64_t m_last_request_ms = 0;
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

    // DESCRIBE's capture step: nullptr when the viewer can be given video, else the error status.
    const char* PrepareDescribe(const CaptureQuery& q);
    // PLAY answered: the session plays, and the pipeline starts when it is stopped.
    void SessionPlays(RtspSession* s, int fd);
    // For tests and the fuzz harness: how long DESCRIBE waits for the encoder's parameter sets,
    // and the session timeout the replies advertise.
    void set_parameter_set_wait_ms(int ms) { m_parameter_set_wait_ms.store(ms); }
    void set_session_timeout_s(int s) { m_session_timeout_s.store(s); }
    int session_timeout_s() const { return m_session_timeout_s.load(); }
    bool video_open() const { return m_video_open.load(); }
    // One turn of the listen loop (waiting at most max_wait_ms); false when the loop is to end.
    // With AddConnection, what the fuzz harness drives instead of the listen thread.
    bool Turn(int max_wait_ms);
    // A connected client as the listening socket would hand it over (the transport owns fd).
    void AddConnection(int fd, const sockaddr_in& client);
    // For the fuzz harness, which runs turns without Open: the loop counts as running.
    void set_running_for_turns() { m_running.store(1); }

    cycle_buffer& h264_buffer() { return m_h264_buffer; }
    cycle_buffer& aac_buffer() { return m_aac_buffer; }
    int conn_amount() const { return m_conn_amount.load(); }
    bool capture_started() const { return m_capture_started.load() != 0; }
    int port() const { return m_port; }
    // For tests: the count of sessions that played.
    std::atomic<int32_t> m_first_connections{0};

private:
    void ListenLoop();
    // Reads and answers what each readable session sent; true when the loop is to stop.
    bool ServeSessions(const std::map<int, bool>& readable);
    // Answers the complete requests a session holds; false when the session is to end.
    bool ServeRequests(int fd, RtspSession* s, bool idle);
    // Ends sessions that said nothing for longer than their timeout and do not play.
    bool ExpireSessions(int64_t now);
    int next_wake_ms(int64_t now);
    // false when there was no connection to take.
    bool AcceptConnection();
    // Ends one session; true when that was the last and the loop is to stop.
    bool EndSession(int fd, bool already_closed);
    void EndAllSessions();
    void StartPipeline(int fd);
    void OpenVideo();
    void OpenAudio();
    void CloseCapture();
    void HandleCloseCapture(int64_t now);

    std::atomic<bool> m_video_open{false};
    bool m_audio_open = false;
    int64_t m_video_opened_ms = 0;
    int64_t m_reopen_at_ms = 0;  // follow-main: when the closed capture comes back; 0 none
    std::atomic<int> m_parameter_set_wait_ms{1500};
    std::atomic<int> m_session_timeout_s{kRtspSessionTimeoutS};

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
