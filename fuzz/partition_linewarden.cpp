// The factory-data partition as linewarden reads it (the input is the partition's bytes: a
// blank, short, damaged or foreign one): every record reader of the UART handlers.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "factorydata/Partition.h"
#include "linewarden/FacApi_DataControl.h"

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
    FacApi_DataControl control;
    char out[512];
    for (int type = -1; type <= 3; type++) {
        control.HDCPKeyKSVCatch(type, out);
        control.HDCPKeyIDCatch(type);
        control.CustomerDataIDCatch(type);
    }
    control.CIPlusKeyIDCatch();
    control.MACAddressCatch(out);
    control.BarcodeCatch(out);
    return 0;
}
