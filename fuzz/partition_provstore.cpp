// The factory-data partition as libprovstore reads it for the Java factory service (the input is
// the partition's bytes): every reader of its exported interface.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "factorydata/Partition.h"
#include "provstore/ProvStore.h"

namespace {
void noSync() {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boardRoot();
    factorydata::setSync(noSync);  // the outside `sync`, through its seam
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = factorydata::partitionPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    unsigned char out[512];
    char text[512];
    for (int type = -1; type <= 2; type++) {
        GetHDCPKSV(type, out);
        GetHDCPID(type);
        HdcpisNull(type);
        HDCPisDelete(type);
    }
    GetMACAddress(out);
    MACisDelete();
    GetBarcode(text);
    GetCIKeyID();
    GetCIPlusKSV(out);
    CIKeyisNull();
    // The common-data area, where the service reads it.
    const int areas[][2] = {{0, 16}, {0, 512}, {500, 12}, {511, 1}};
    for (const auto& a : areas) {
        ReadDataLength(a[0], a[1]);
        eepromRead(a[0], a[1], text);
    }
    return 0;
}
