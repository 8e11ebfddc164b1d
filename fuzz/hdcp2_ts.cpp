// A transport stream from the HDMI receiver, decrypted with HDCP 2.x: the input is cut into up
// to four calls (the PID states carry over between them, as in a live stream).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "KeyvaultSupport.h"
#include "hapi_hdcp2.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::keyvaultKeys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                     0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    static const uint8_t kRiv[8] = {0xf0, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7};
    FuzzedDataProvider in(data, size);
    const int calls = in.ConsumeIntegralInRange<int>(1, 4);
    hapi_hdcp2* h = hapi_hdcp2::GetInstance();  // initialised by its first use
    if (h == nullptr) return 0;
    h->hapi_HDCP2_SetKey(kKey);
    h->hapi_HDCP2_SetRiv(kRiv);
    for (int i = 0; i < calls; i++) {
        const size_t n = i + 1 == calls ? in.remaining_bytes() : in.ConsumeIntegralInRange<size_t>(0, in.remaining_bytes());
        const std::vector<uint8_t> ts = in.ConsumeBytes<uint8_t>(n);
        std::vector<uint8_t> out(ts.size());
        h->hapi_HDCP2_decrypt(ts.data(), static_cast<uint32_t>(ts.size()), out.data(),
                              static_cast<uint32_t>(out.size()), E_HAPI_HDCP2_OUTPUT_TS);
    }
    hapi_hdcp2::DestroyInstance();  // the next input starts a fresh stream
    return 0;
}
