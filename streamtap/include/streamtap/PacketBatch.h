// The packets of one item for every client, handed to the kernel in few system calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

class PacketBatch {
public:
    static constexpr int kMaxPackets = 1024;
    // Packets each client gets first from a batch of more than twice as many.
    static constexpr int kLeadPackets = 4;
    // on_error gets the result of each send the kernel refused.
    typedef void (*ErrorHandler)(int result);

    // Segmentation offload is used when the kernel has it (see udp_segmentation_available).
    PacketBatch(int sock, ErrorHandler on_error);
    ~PacketBatch();
    PacketBatch(const PacketBatch&) = delete;
    PacketBatch& operator=(const PacketBatch&) = delete;

    void add(const uint8_t* p, int len, const std::vector<sockaddr_in>& to);
    // Sends what was added to every address in to, client by client, and empties the batch.
    void flush(const std::vector<sockaddr_in>& to);

    // Off: one datagram per message. Turned off by itself when the kernel refuses a segmented send.
    void set_segmentation(bool on) { mGso = on; }
    bool segmentation() const { return mGso; }

private:
    struct Message {
        int first;     // packet index
        int packets;   // packets in this message
        int seg_size;  // 0: a plain datagram
    };
    int add_messages(const sockaddr_in& a, int from, int to, int n);
    void send(int n);
    void send_each(const Message& m, const sockaddr_in* a);

    int mSock;
    ErrorHandler mOnError;
    bool mGso;
    std::unique_ptr<uint8_t[]> mStorage;  // the packets back to back
    std::unique_ptr<mmsghdr[]> mMsgs;
    std::unique_ptr<iovec[]> mIov;
    std::unique_ptr<Message[]> mInfo;
    std::unique_ptr<uint8_t[]> mControl;
    int mOffsets[kMaxPackets + 1];
    int mLens[kMaxPackets];
    int mCount = 0;
};

// True when this kernel splits one send into equal datagrams (UDP_SEGMENT); probed on sock.
bool udp_segmentation_available(int sock);
