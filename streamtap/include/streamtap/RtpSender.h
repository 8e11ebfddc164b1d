// RTP over UDP to every registered client: H.264 (single NAL / FU-A) and AAC-hbr.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

#include "streamtap/Lock.h"
#include "streamtap/cycle_buffer.h"

// The SSRC every RTP packet of both senders carries.
constexpr uint32_t kRtpSsrc = 10;

constexpr int kRtpPacketBuffer = 1500;
constexpr int kH264MaxPiece = 1400;
constexpr int kAacMaxRaw = kRtpPacketBuffer - 16;
// AAC frames the sender takes per wake-up and sends to each client in one burst: two (43 ms at
// 48 kHz) halve the wake-ups of the sender and of every client's receiver, for a delay far
// below any player's buffer.
constexpr uint32_t kAacFramesPerBurst = 2;

// Packet sink: bytes and length of one packet.
typedef std::function<void(const uint8_t*, int)> packet_sink;

// Packetizes one item (4-byte start code then one NAL unit); the sequence number counts on
// and wraps at 65536. Returns the packets made, 0 when the item is too short.
int send_h264_rtp_packets(const uint8_t* data, int length, uint16_t& seq, uint32_t ts, int payload_type,
                          const packet_sink& sink);
// One AAC frame with its 7-byte ADTS header; 1 sent, 0 dropped (too short or too long).
int send_aac_rtp_packet(const uint8_t* data, int length, uint16_t seq, uint32_t ts, const packet_sink& sink);
void write_rtp_header(uint8_t* p, uint8_t second, uint16_t seq, uint32_t ts, uint32_t ssrc);

// RTP timestamp step of one item; updates reference and RTP timestamp, true when it advanced.
bool rtp_timestamp_step(uint32_t stamp, uint32_t& reference, uint32_t& rtp_ts, uint32_t clock);

class RtpSenderBase {
public:
    virtual ~RtpSenderBase();
    // Destinations come from the transport; `owner` is its key for the later removal.
    void AddClient(const void* owner, const sockaddr_in& destination);
    void RemoveClient(const void* owner);
    void CloseThread();
    void set_buffer(cycle_buffer* b) { m_buffer = b; }
    void set_reference_stamp(uint32_t s) { m_reference.store(s); }
    size_t client_count();

protected:
    RtpSenderBase(Lock& lock, const char* module, const char* close_text)
        : m_static_lock(lock), m_module(module), m_close_text(close_text) {}
    // Stops a running send loop, then runs body as the new one; false when no thread could start.
    bool start_thread(std::function<void()> body);
    // The send loop of both media; `Stream` holds what one medium adds (see RtpSender.cpp).
    template <typename Stream>
    void send_loop(Stream& stream);
    void UpdateClientList();
    int open_socket(int port);
    // Stops the send loop and waits for its end, also while it sleeps on an empty buffer.
    void stop_thread();

    std::atomic<int> m_running{1};
    std::thread m_thread;
    cycle_buffer* m_buffer = nullptr;
    std::map<const void*, sockaddr_in> m_clients;
    std::vector<sockaddr_in> m_sending_addr;
    std::atomic<uint8_t> m_dirty{0};
    std::atomic<uint32_t> m_reference{0};
    Lock& m_static_lock;
    const char* m_module;
    const char* m_close_text;
};

// The one sender of a medium: created on first use under its class's static lock, which also
// guards its client map; deleted by release() at service close.
template <typename Self>
class RtpSenderSingleton : public RtpSenderBase {
public:
    static Self* instance() { return lazy_instance(s_instance, s_lock, [] { return new Self(); }); }
    static void release() { delete s_instance.exchange(nullptr); }

protected:
    RtpSenderSingleton(const char* module, const char* close_text) : RtpSenderBase(s_lock, module, close_text) {}

private:
    static inline Lock s_lock;
    static inline std::atomic<Self*> s_instance{nullptr};
};

class H264RtpTransportSession : public RtpSenderSingleton<H264RtpTransportSession> {
public:
    // Starts the send loop; false when its thread could not start.
    bool Start();

private:
    friend class RtpSenderSingleton<H264RtpTransportSession>;
    H264RtpTransportSession();
    void SendH264RTPPACKET();
};

class MP3RtpTransportSession : public RtpSenderSingleton<MP3RtpTransportSession> {
public:
    // Starts the send loop; false when its thread could not start.
    bool Start();

private:
    friend class RtpSenderSingleton<MP3RtpTransportSession>;
    MP3RtpTransportSession();
    void SendAACRTPPACKET();
};
