// Writes secure-store files made by libkeyvault's own writers into OUTDIR (seeds of the
// secure-store harness): each record flag combination and payload size, and file-layer files.
#include <filesystem>
#include <string>
#include <vector>

#include "KeyvaultSupport.h"
#include "SecureStore.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path out = argv[1];
    fs::create_directories(out);
    fuzz::keyvaultKeys();
    SecureStore store;
    std::vector<uint8_t> payload(700);
    for (size_t i = 0; i < payload.size(); i++) payload[i] = static_cast<uint8_t>(i * 7 + 3);
    for (unsigned flags = 0; flags < 16; flags++) {
        for (uint32_t len : {1u, 16u, 100u, 600u}) {
            const std::string name = "record-" + std::to_string(flags) + "-" + std::to_string(len);
            const std::string path = "/data/" + name;
            if (store.Write_SecureFile(path.c_str(), payload.data(), len, static_cast<uint8_t>(flags)) < 0) continue;
            fs::copy_file(fuzz::boardRoot() + path, out / name, fs::copy_options::overwrite_existing);
        }
    }
    for (uint32_t len : {0u, 255u, 256u, 700u}) {
        const std::string name = "file-" + std::to_string(len);
        const std::string path = "/data/" + name;
        SecureStore::SFILE* f = store._Open_SecureFile(path.c_str(), "w");
        if (f == nullptr) continue;
        store._Write_SecureFile(f, payload.data(), len);
        store._Close_SecureFile(f);
        fs::copy_file(fuzz::boardRoot() + path, out / name, fs::copy_options::overwrite_existing);
    }
    return 0;
}
