// Bytes from the factory UART: linewarden's frame check and command dispatch, with the default
// middleware seam (no middleware) and a partition file of its own. The input is up to eight
// reads of the line, each a length byte and that many bytes (a key upload takes several
// frames). Answers go to a socket that is drained after each read.
#include <cstddef>
#include <cstdint>

#include "UartSupport.h"

namespace {
fuzz::UartLine gLine;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gLine.setUp(nullptr);  // the daemon's default backend
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gLine.run(data, size);
    return 0;
}
