// The factory-data partition as linewarden reads it (the input is the partition's bytes: a
// blank, short, damaged or foreign one): every record reader of the UART handlers.
#include <cstddef>
#include <cstdint>

#include "PartitionSupport.h"
#include "linewarden/FacApi_DataControl.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::partitionSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writePartition(data, size);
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
