// RTSP/1.0 requests read as text lines and responses written over one client connection.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>

#include "streamtap/Socket.h"

enum RtspRequestType {
    RTSP_OPTIONS = 1,
    RTSP_DESCRIBE = 2,
    RTSP_SETUP = 8,
    RTSP_GET_PARAMETER = 16,
    RTSP_TEARDOWN = 64,
    RTSP_PLAY = 128,
    RTSP_PAUSE = 256,
};

// Input bounds: a client cannot make one request hold the server longer or larger than this.
constexpr size_t kRtspMaxLine = 4096;
constexpr size_t kRtspMaxLines = 64;
constexpr size_t kRtspMaxBody = 65536;
constexpr int kRtspRequestDeadlineMs = 8000;
constexpr int kRtspByteTimeoutUs = 2000000;
// The session timeout every reply advertises.
constexpr int kRtspSessionTimeoutS = 10;

// What one RTSP session has agreed with its client; the session owns it, its replies read it.
struct RtspSessionState {
    int32_t id = 0;                 // 0 until the first SETUP
    std::set<std::string> tracks;   // media set up ("h264", "aac")
    int timeout_s = kRtspSessionTimeoutS;
    std::string rtp_info;           // built by SETUP, cleared by DESCRIBE
    bool playing = false;           // a PLAY was answered; until the session ends
};

// One client connection's line input and output; it holds the connection's socket.
class RtspMessage {
public:
    RtspMessage() = default;
    virtual ~RtspMessage() = default;

    virtual int PutLine(const std::string& line);
    // Length of the line, 0 for an empty line or a time-out before any byte, -1 on error.
    virtual int GetLine(std::string& line);
    virtual void AddHeader(const std::string& header);
    virtual void WriteHeaders();

    Tcp& tcp() { return m_tcp; }
    const Tcp& tcp() const { return m_tcp; }
    sockaddr_in GetPeerAddr() const { return m_tcp.GetPeerAddr(); }
    // Every byte of `bytes` within the time-out: false when the connection cannot take them.
    bool SendAll(const char* bytes, size_t len, int timeout_us);
    // A reply could not be written: the connection is of no further use.
    bool write_failed() const { return m_write_failed; }

    uint32_t m_cseq = 0;
    std::list<std::string> m_headers;

protected:
    Tcp m_tcp;
    bool m_write_failed = false;
};

// Requests taken from the bytes a connection delivers, without waiting on it: the bytes come in
// when the server's loop sees them, a request leaves once it is complete.
class RtspRequestReader {
public:
    enum Result { kNone, kRequest, kError };
    // Appends received bytes; now_ms stamps the start of a request and the last byte.
    void add(const char* bytes, size_t n, int64_t now_ms);
    // The next complete request's lines (and its body, by Content-Length). A request whose blank
    // line never came counts as complete when its lines stopped 2 s ago (`idle`).
    Result take(std::list<std::string>& lines, std::string& body, int64_t now_ms, bool idle);
    // When take() should be asked again without new bytes (a time-out or the deadline); 0: never.
    int64_t next_check_ms() const;
    bool empty() const { return m_in.empty(); }
    bool expired(int64_t now_ms) const { return !m_in.empty() && now_ms >= m_started_ms + kRtspRequestDeadlineMs; }

private:
    std::string m_in;
    int64_t m_started_ms = 0;
    int64_t m_last_ms = 0;
};

class RtspResponse : public RtspMessage {
public:
    RtspResponse(int fd, const sockaddr_in& server, const sockaddr_in& client);
    ~RtspResponse() override;

    virtual bool ResponseOptions();
    virtual bool ResponseDescribe(const std::string& sdp, int length);
    virtual bool ResponseSetup(unsigned server_port, unsigned client_port, unsigned ssrc);
    virtual bool ResponseTeardown();
    virtual bool ResponsePlay(const std::string& rtp_info);
    virtual bool ResponsePause();
    virtual bool ResponseGetParameter();
    virtual bool ResponseError(const char* status);
    virtual bool responseCmd(const char* status);
    virtual int GetHeader(std::string& value, const std::string& name);
    // Reads one request, waiting for its bytes (byte time-out and request deadline).
    virtual bool GetRequests();
    virtual int GetRequestType(int* type);
    virtual int GetUrl(std::string& url);
    virtual int GetTrack(std::string& track);
    virtual int GetClientPort(int* rtp, int* rtcp);
    virtual int GetSessionName(std::string& name, std::string& query);

    // Without waiting: takes what the connection has received. -1 when it failed or was closed
    // (requests already complete are still handed out), else the bytes read.
    int ReceiveAvailable(int64_t now_ms);
    // The next complete request into m_requests: RtspRequestReader's results.
    RtspRequestReader::Result TakeRequest(int64_t now_ms, bool idle);
    RtspRequestReader& reader() { return m_reader; }
    // The replies' Session line follows this state (the session's own; by default a private one).
    void bind_state(RtspSessionState* state) { m_state = state != nullptr ? state : &m_own_state; }
    RtspSessionState& state() { return *m_state; }

    std::list<std::string> m_requests;
    std::string m_body;

private:
    // The status line (200 OK when null), CSeq, Session and the added headers.
    bool reply(const char* status = nullptr);
    // What follows the host in the request URL; false when the URL has no path.
    bool GetPath(std::string& path);
    void parsed_request();

    RtspRequestReader m_reader;
    RtspSessionState m_own_state;
    RtspSessionState* m_state = &m_own_state;
};

// The nine DESCRIBE query values, taken by position.
struct CaptureQuery {
    int width = 0;
    int height = 0;
    int kind = 0;
    int mode = 0;
    int sub_source = 0;
    int h264_dump = 0;
    int audio_dump = 0;
    int follow_main = 0;
    int frame_rate = 0;
};
CaptureQuery parse_capture_query(const std::string& query);
int rtsp_atoi(const std::string& s);
// The steady clock in milliseconds, 64 bits.
int64_t rtsp_now_ms();
