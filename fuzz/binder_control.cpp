// Control messages from another process (reference counts: ACQUIRE, ACQUIRE_DONE, RELEASE) as
// the runtime handles them on a control connection; answers go to a socket drained after each
// input. Object id 0xFFFFFFFF in a message names the harness's own object.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BinderSupport.h"
#include "Decode.h"

using namespace android;

namespace {
int gReply[2] = {-1, -1};
constexpr pid_t kPeer = 4242;  // the sending process (never asked anything back)
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::localObject();
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gReply) == 0) fcntl(gReply[1], F_SETFL, O_NONBLOCK);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    for (size_t at = 0; at + sizeof(wire::MsgHeader) <= bytes.size(); at += sizeof(wire::MsgHeader)) {
        wire::MsgHeader h;
        memcpy(&h, bytes.data() + at, sizeof h);
        if (h.arg == fuzz::kThisObject) h.arg = fuzz::localObject().flat.cookie;
        memcpy(bytes.data() + at, &h, sizeof h);
    }
    runtime::controlBytes(bytes.data(), bytes.size(), kPeer, gReply[0]);
    uint8_t sink[4096];
    while (read(gReply[1], sink, sizeof sink) > 0) {
    }
    return 0;
}
