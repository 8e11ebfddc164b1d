// RTSP/1.0 requests read as text lines and responses written over one client connection.
#pragma once

#include <cstdint>
#include <list>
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
constexpr int kRtspRequestDeadlineMs = 8000;
constexpr int kRtspByteTimeoutUs = 2000000;

class RtspMessage : public Tcp {
public:
    RtspMessage() = default;
    ~RtspMessage() override = default;

    virtual int PutLine(const std::string& line);
    // Length of the line, 0 for an empty line or a time-out before any byte, -1 on error.
    virtual int GetLine(std::string& line);
    virtual void AddHeader(const std::string& header);
    virtual void WriteHeaders();

    uint32_t m_cseq = 0;
    int32_t m_session_id = 0;
    std::list<std::string> m_headers;

protected:
    // Receives one byte honouring the request deadline: 1, 0 time-out, -1 error.
    int next_byte(char* c);
    void start_request_clock();

    int m_pending = -1;        // byte read after a lone CR, handed to the next line
    int64_t m_deadline_ms = 0; // end of the request being read; 0 = none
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
    virtual bool GetRequests();
    virtual int GetRequestType(int* type);
    virtual int GetUrl(std::string& url);
    virtual int GetTrack(std::string& track);
    virtual int GetClientPort(int* rtp, int* rtcp);
    virtual int GetSessionName(std::string& name, std::string& query);

    std::list<std::string> m_requests;

private:
    // The status line (200 OK when null), CSeq, Session and the added headers.
    bool reply(const char* status = nullptr);
    // What follows the host in the request URL; false when the URL has no path.
    bool GetPath(std::string& path);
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
