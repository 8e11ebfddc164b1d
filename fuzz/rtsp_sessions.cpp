// The RTSP server with several clients at once and the state it keeps across their requests:
// connections come (one more than the server takes, two from one address), send requests in
// pieces, close; the transport's loop turns serve them as its listen thread does.
//
// Input: records of one byte c, then (unless c & 8) a length byte n and n bytes.
//   c & 7: client 0..6 (connected on first use; clients 0 and 5 share an address)
//   c & 8: that client closes its connection
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "streamtap/MediaSession.h"
#include "streamtap/RtspServerConfig.h"
#include "streamtap/RtspTransport.h"

namespace {

constexpr int kClients = 7;

RtspTransport* transport() {
    static RtspTransport* t = [] {
        fuzz::boardRoot();
        RtspServerConfig::instance()->set_video_clock(90000);
        RtspServerConfig::instance()->set_audio_clock(48000);
        auto* p = new MediaPresentation("vistrel");
        p->AddMediaSession(new H264MediaSession("h264"));
        p->AddMediaSession(new AacMediaSession("aac", -1));
        auto* tr = new RtspTransport();
        tr->AddPresentation(p);
        tr->set_parameter_set_wait_ms(0);  // no encoder here
        tr->set_running_for_turns();
        return tr;
    }();
    return t;
}

void drain(int fd) {
    char buf[4096];
    while (read(fd, buf, sizeof buf) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return -1;
    RtspTransport* t = transport();
    int client[kClients];
    for (int& c : client) c = -1;
    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        const int k = op & 7;
        if (k >= kClients) continue;
        if (op & 8) {
            if (client[k] >= 0) close(client[k]);
            client[k] = -1;
        } else {
            if (i >= size) break;
            size_t n = data[i++];
            if (n > size - i) n = size - i;
            if (client[k] < 0) {
                int fds[2];
                if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) break;
                sockaddr_in from{};
                from.sin_family = AF_INET;
                from.sin_addr.s_addr = htonl(0x7F00000A + static_cast<uint32_t>(k % 5));
                from.sin_port = htons(static_cast<uint16_t>(40000 + k));
                t->AddConnection(fds[0], from);  // owns fds[0] (or refuses and closes it)
                client[k] = fds[1];
            }
            if (n > 0 && send(client[k], data + i, n, MSG_NOSIGNAL) < 0) {
                close(client[k]);
                client[k] = -1;
            }
            i += n;
        }
        for (int turn = 0; turn < 2; ++turn) t->Turn(0);
        for (int c : client) {
            if (c >= 0) drain(c);
        }
    }
    for (int& c : client) {
        if (c >= 0) close(c);
        c = -1;
    }
    // Every session sees its client gone and ends; the pipeline stops with the last.
    for (int turn = 0; turn < 8 && t->conn_amount() > 0; ++turn) t->Turn(0);
    return 0;
}
