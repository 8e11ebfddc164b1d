#include "streamtap/PacketBatch.h"

#include <cerrno>
#include <cstring>
#include <netinet/udp.h>

#include "streamtap/RtpSender.h"

namespace {

// What one segmented send may carry: the kernel's segment limit (64 on older kernels) and
// the largest UDP payload of IPv4.
constexpr int kMaxSegments = 64;
constexpr int kMaxSendBytes = 65535 - 20 - 8;
constexpr size_t kControlSize = CMSG_SPACE(sizeof(uint16_t));

// Errors by which the kernel refuses segmentation itself (no checksum offload on the route,
// a route MTU below the segment, no UDP checksums): the datagrams go one by one instead.
bool refuses_segmentation(int err) {
    return err == EIO || err == EINVAL || err == EMSGSIZE || err == ENOPROTOOPT || err == EOPNOTSUPP;
}

}  // namespace

bool udp_segmentation_available(int sock) {
    int off = 0;
    return sock >= 0 && setsockopt(sock, SOL_UDP, UDP_SEGMENT, &off, sizeof off) == 0;
}

PacketBatch::PacketBatch(int sock, ErrorHandler on_error)
    : mSock(sock), mOnError(on_error), mGso(udp_segmentation_available(sock)),
      mStorage(new uint8_t[kMaxPackets * kRtpPacketBuffer]), mMsgs(new mmsghdr[kMaxPackets]),
      mIov(new iovec[kMaxPackets]), mInfo(new Message[kMaxPackets]),
      mControl(new uint8_t[kMaxPackets * kControlSize]) {
    mOffsets[0] = 0;
}

PacketBatch::~PacketBatch() = default;

void PacketBatch::add(const uint8_t* p, int len, const std::vector<sockaddr_in>& to) {
    if (len < 0 || len > kRtpPacketBuffer) return;
    if (mCount == kMaxPackets) flush(to);
    memcpy(mStorage.get() + mOffsets[mCount], p, static_cast<size_t>(len));
    mLens[mCount] = len;
    mOffsets[mCount + 1] = mOffsets[mCount] + len;
    ++mCount;
}

void PacketBatch::flush(const std::vector<sockaddr_in>& to) {
    // Client by client: each receiver gets the batch as one burst (one wake-up of its reader,
    // not one per packet), and every client's packets stay in order. A large batch (a key
    // frame) would hold the last client back behind every other client's copy, so then each
    // client first gets a short lead, and the rest follows client by client.
    const int lead = to.size() > 1 && mCount > 2 * kLeadPackets ? kLeadPackets : mCount;
    int n = 0;
    for (const sockaddr_in& a : to) n = add_messages(a, 0, lead, n);
    if (lead < mCount) {
        for (const sockaddr_in& a : to) n = add_messages(a, lead, mCount, n);
    }
    if (n > 0) send(n);
    mCount = 0;
}

// With segmentation, a run of equal packets (the last may be shorter) is one send that the
// kernel splits into the same datagrams. Returns the messages now pending.
int PacketBatch::add_messages(const sockaddr_in& a, int from, int to, int n) {
    int i = from;
    while (i < to) {
        int packets = 1;
        int bytes = mLens[i];
        if (mGso) {
            const int size = mLens[i];
            while (i + packets < to && packets < kMaxSegments && mLens[i + packets - 1] == size &&
                   mLens[i + packets] <= size && bytes + mLens[i + packets] <= kMaxSendBytes) {
                bytes += mLens[i + packets];
                ++packets;
            }
        }
        if (n == kMaxPackets) {
            send(n);
            n = 0;
        }
        Message& m = mInfo[n];
        m.first = i;
        m.packets = packets;
        m.seg_size = packets > 1 ? mLens[i] : 0;
        mIov[n].iov_base = mStorage.get() + mOffsets[i];
        mIov[n].iov_len = static_cast<size_t>(bytes);
        msghdr& h = mMsgs[n].msg_hdr;
        memset(&mMsgs[n], 0, sizeof(mmsghdr));
        h.msg_name = const_cast<sockaddr_in*>(&a);
        h.msg_namelen = sizeof a;
        h.msg_iov = &mIov[n];
        h.msg_iovlen = 1;
        if (m.seg_size > 0) {
            uint8_t* ctl = mControl.get() + n * kControlSize;
            memset(ctl, 0, kControlSize);
            h.msg_control = ctl;
            h.msg_controllen = kControlSize;
            cmsghdr* c = CMSG_FIRSTHDR(&h);
            c->cmsg_level = SOL_UDP;
            c->cmsg_type = UDP_SEGMENT;
            c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
            const uint16_t seg = static_cast<uint16_t>(m.seg_size);
            memcpy(CMSG_DATA(c), &seg, sizeof seg);
        }
        ++n;
        i += packets;
    }
    return n;
}

// A failed message ends a sendmmsg call: report it and go on with the next one, so one
// client's failure costs no other client its packet.
void PacketBatch::send(int n) {
    int done = 0;
    while (done < n) {
        int r = sendmmsg(mSock, &mMsgs[done], static_cast<unsigned>(n - done), 0);
        if (r > 0) {
            done += r;
            continue;
        }
        const Message& m = mInfo[done];
        if (m.seg_size > 0 && refuses_segmentation(errno)) {
            mGso = false;
            send_each(m, static_cast<const sockaddr_in*>(mMsgs[done].msg_hdr.msg_name));
        } else {
            mOnError(r);
        }
        ++done;
    }
}

void PacketBatch::send_each(const Message& m, const sockaddr_in* a) {
    for (int k = m.first; k < m.first + m.packets; ++k) {
        ssize_t r = sendto(mSock, mStorage.get() + mOffsets[k], static_cast<size_t>(mLens[k]), 0,
                           reinterpret_cast<const sockaddr*>(a), sizeof *a);
        if (r < 0) mOnError(static_cast<int>(r));
    }
}
