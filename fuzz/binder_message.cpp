// Bytes a peer sends on a binder connection: whole messages read off the socket as the runtime
// reads them (header check, data, offsets), and each transaction or reply adopted into a
// Parcel with its object table and read back.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "BinderSupport.h"
#include "Message.h"
#include "ObjectTable.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return -1;  // the socket buffer holds the whole input
    fuzz::localObject();
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    int buf = 1 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf);
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fds[1], data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fds[1]);  // the peer has sent all it will
    for (int i = 0; i < 16; i++) {
        runtime::Message msg;
        if (!runtime::readMessage(fds[0], &msg)) break;
        if (msg.h.kind != wire::TRANSACTION && msg.h.kind != wire::REPLY) continue;
        Parcel p;
        if (runtime::adopt(&msg, &p) != NO_ERROR) continue;
        runtime::binders(p);
        p.readInt32();
        p.readString16();
        p.readStrongBinder();
    }
    close(fds[0]);
    return 0;
}
