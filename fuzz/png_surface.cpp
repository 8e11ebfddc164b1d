// A PNG picture as found on the board, loaded into a picture surface. The harness mends the CRC
// of every whole chunk first, so that mutated chunks reach the reader instead of the CRC check.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "display/minui.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boardRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    auto* bytes = reinterpret_cast<unsigned char*>(&file[0]);
    for (size_t at = 8; at + 12 <= size;) {  // length, type, data, CRC of type and data
        const size_t length = size_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        if (length > size - at - 12) break;
        const uLong crc = crc32(0, bytes + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    std::ofstream(fuzz::boardRoot() + "/pic.png", std::ios::binary | std::ios::trunc)
        .write(file.data(), static_cast<std::streamsize>(file.size()));
    gr_surface s = nullptr;
    if (res_create_surface_zelk("/pic.png", &s) == 0) {
        gr_get_width(s);
        gr_get_height(s);
    }
    free(s);
    return 0;
}
