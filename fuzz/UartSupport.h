// Shared by the UART harnesses: the daemon's receive side on a socket pair whose other end (the
// PC's) is drained, a fresh partition for every input, and the reads an input stands for.
#pragma once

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

namespace fuzz {

class UartLine {
public:
    // `backend` null: the daemon's default backend.
    bool setUp(FacBackend* backend) {
        partitionSetUp();
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        mPc = fds[1];
        mUart = new ZelkFacUartTest();
        mUart->Init(fds[0]);
        setFacBackend(backend);
        return true;
    }

    // Up to 8 reads (a length byte, then its bytes) into the receive loop's own buffer: reads of
    // at most kFrameMax bytes into it, never cleared; what the daemon answers is drained.
    void run(const uint8_t* data, size_t size) {
        static const std::string blank(factorydata::kUsedSize, '\xFF');
        writePartition(blank.data(), blank.size());
        ZELK_InitKeyInfoStruct();
        preposkey = 0xFFFFFFFF;
        FacApi_DataControl* control = new FacApi_DataControl();
        unsigned char buf[kFrameMax] = {};
        size_t at = 0;
        for (int reads = 0; reads < 8 && at < size; reads++) {
            const size_t n = std::min<size_t>({data[at], sizeof buf, size - at - 1});
            std::copy(data + at + 1, data + at + 1 + n, buf);
            at += 1 + n;
            if (n == 0) continue;
            mUart->FacParserProcessMsg(buf, static_cast<int>(n));
            unsigned char sink[4096];
            while (read(mPc, sink, sizeof sink) > 0) {
            }
        }
        delete control;
    }

private:
    int mPc = -1;  // the PC's end of the line
    ZelkFacUartTest* mUart = nullptr;
};

}  // namespace fuzz
