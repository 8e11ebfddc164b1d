// Bytes from the factory UART: linewarden's frame check and command dispatch, with the default
// middleware seam (no middleware) and a partition file of its own. The input is up to eight
// reads of the line, each a length byte and that many bytes (a key upload takes several
// frames). Answers go to a socket that is drained after each read.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "PartitionSupport.h"
#include "factorydata/Layout.h"
#include "linewarden/FacApi_DataControl.h"
#include "linewarden/FacBackend.h"
#include "linewarden/ZelkFacCmd.h"
#include "linewarden/ZelkFacUart.h"
#include "linewarden/ZelkFacUpload.h"

namespace {

int gPc = -1;  // the PC's end of the line
ZelkFacUartTest* gUart = nullptr;

void freshPartition() {
    static const std::string blank(factorydata::kUsedSize, '\xFF');
    fuzz::writePartition(blank.data(), blank.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::partitionSetUp();
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    gPc = fds[1];
    gUart = new ZelkFacUartTest();
    gUart->Init(fds[0]);
    setFacBackend(nullptr);  // the daemon's default backend
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    freshPartition();
    ZELK_InitKeyInfoStruct();
    preposkey = 0xFFFFFFFF;
    FacApi_DataControl* control = new FacApi_DataControl();
    // The receive loop's own buffer: reads of at most kFrameMax bytes into it, never cleared.
    unsigned char buf[kFrameMax] = {};
    size_t at = 0;
    for (int reads = 0; reads < 8 && at < size; reads++) {
        const size_t n = std::min<size_t>({data[at], sizeof buf, size - at - 1});
        std::copy(data + at + 1, data + at + 1 + n, buf);
        at += 1 + n;
        if (n == 0) continue;
        gUart->FacParserProcessMsg(buf, static_cast<int>(n));
        unsigned char sink[4096];
        while (read(gPc, sink, sizeof sink) > 0) {
        }
    }
    delete control;
    return 0;
}
