// Test peers written from the protocol descriptions: an RTSP client, an RTP receiver, and the
// H.264 (RFC 6184) and AAC-hbr (RFC 3640) depacketizers.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peer {

typedef std::vector<uint8_t> Bytes;

struct Response {
    int status = 0;          // 0 when nothing (or no status line) came back
    std::string raw;         // status line and headers as received
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

class RtspClient {
public:
    // Connects from local_ip (any loopback address) to 127.0.0.1:port; false on failure.
    bool connect(int port, const std::string& local_ip = "127.0.0.1");
    ~RtspClient();
    bool send_raw(const std::string& bytes);
    // Reads one response; timeout in milliseconds.
    Response read_response(int timeout_ms = 5000);
    Response request(const std::string& method, const std::string& url, const std::string& extra = "");
    // True when the server reset or closed the connection within the time.
    bool closed_by_server(int timeout_ms = 3000);
    int fd() const { return mFd; }
    std::string session;

private:
    int mFd = -1;
    int mCseq = 0;
    std::string mPending;
};

// SETUP's Transport header for RTP on port and RTCP on port + 1 (unicast UDP).
std::string transport_for(int port);

struct RtpPacket {
    uint8_t pt = 0;
    bool marker = false;
    uint16_t seq = 0;
    uint32_t ts = 0;
    uint32_t ssrc = 0;
    Bytes payload;
    size_t size = 0;
    int64_t arrival_us = 0;  // steady clock
};

// A UDP socket on local_ip collecting RTP packets on a thread of its own.
class RtpReceiver {
public:
    explicit RtpReceiver(const std::string& local_ip = "127.0.0.1");
    ~RtpReceiver();
    int port() const { return mPort; }
    std::vector<RtpPacket> packets();
    size_t count();
    // Waits until at least n packets arrived; false at the time limit.
    bool wait_for(size_t n, int timeout_ms);

private:
    int mFd = -1;
    int mPort = 0;
    std::atomic<bool> mRun{true};
    std::mutex mLock;
    std::vector<RtpPacket> mPackets;
    std::thread mThread;
};

bool parse_rtp(const uint8_t* p, size_t n, RtpPacket* out);
// NAL units (without start codes) in the order received; broken fragments are skipped.
std::vector<Bytes> depacketize_h264(const std::vector<RtpPacket>& packets);
// AAC access units (raw, without ADTS headers).
std::vector<Bytes> depacketize_aac(const std::vector<RtpPacket>& packets);

// The index at which `part` appears as a contiguous run inside `whole` read cyclically, or -1.
long find_cyclic(const std::vector<Bytes>& whole, const std::vector<Bytes>& part);

// Runs a command through /bin/sh; its exit status (-1 when it could not run), output captured.
int run_command(const std::string& cmd, std::string* output = nullptr);
// Media made with ffmpeg from synthetic sources; false when ffmpeg failed.
bool make_h264(const std::string& path, int seconds, const std::string& size = "320x240", int kbps = 600);
bool make_aac(const std::string& path, int seconds);
// A free TCP or UDP port on 127.0.0.1 at this moment.
int free_port(bool udp);

}  // namespace peer
