// A secure-store file as found on the board (any bytes: a damaged or planted file), read through
// the record layer (whole payload, digest check) and the file layer (reads and seeks).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "KeyvaultSupport.h"
#include "SecureStore.h"

namespace {
const char kFile[] = "/data/fuzz.sec";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::keyvaultKeys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string host = fuzz::boardRoot() + kFile;
    if (FILE* f = fopen(host.c_str(), "wb")) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
    SecureStore store;
    std::vector<uint8_t> out(4096);
    store.Get_SecureFileLength(kFile);
    store.Read_SecureFile(kFile, out.data(), static_cast<uint32_t>(out.size()));
    SecureStore::SFILE* f = store._Open_SecureFile(kFile, "r");
    if (f == nullptr) return 0;
    store._Get_SecureFileLength(f);
    for (int i = 0; i < 64 && store._Read_SecureFile(f, out.data(), 300) > 0; i++) {
    }
    const struct {
        int64_t offset;
        EN_ORIGIN origin;
    } seeks[] = {{7, E_ORIGIN_SET}, {-3, E_ORIGIN_END}, {-600, E_ORIGIN_CUR}, {1 << 30, E_ORIGIN_SET}};
    for (const auto& s : seeks) {
        if (store._Seek_SecureFile(f, s.offset, s.origin) == 0) store._Read_SecureFile(f, out.data(), 17);
    }
    store._Close_SecureFile(f);
    return 0;
}
