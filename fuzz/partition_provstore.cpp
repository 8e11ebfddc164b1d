// The factory-data partition as libprovstore reads it for the Java factory service (the input is
// the partition's bytes): every reader of its exported interface.
#include <cstddef>
#include <cstdint>

#include "PartitionSupport.h"
#include "provstore/ProvStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::partitionSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writePartition(data, size);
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
