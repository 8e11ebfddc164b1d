// RTSP requests as a client sends them to streamtap: the session reads and answers them, one
// after another, until it closes the connection (as the server's loop does).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "streamtap/MediaSession.h"
#include "streamtap/RtspTransport.h"

namespace {

RtspTransport* transport() {
    static RtspTransport* t = [] {
        fuzz::boardRoot();
        auto* p = new MediaPresentation("vistrel");
        p->AddMediaSession(new H264MediaSession("h264"));
        p->AddMediaSession(new AacMediaSession("aac", -1));
        auto* tr = new RtspTransport();
        tr->AddPresentation(p);
        tr->set_parameter_set_wait_ms(0);  // no encoder here
        return tr;
    }();
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return -1;  // the socket buffer holds the whole request stream
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    int buf = 1 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf);
    setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf);
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fds[1], data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    shutdown(fds[1], SHUT_WR);  // the client has said all it will say
    sockaddr_in server{}, client{};
    server.sin_family = client.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(0x7F000001);
    client.sin_addr.s_addr = htonl(0x7F0000C8);
    server.sin_port = htons(554);
    client.sin_port = htons(40000);
    {
        RtspSession session(fds[0], server, client, transport());  // owns fds[0]
        int type = 0;
        for (int i = 0; i < 64 && session.ProcessRequest(&type) == 0; i++) {
        }
    }
    close(fds[1]);
    return 0;
}
