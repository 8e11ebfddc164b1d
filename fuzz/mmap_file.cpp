// The memory-map file (C preprocessor definitions) as found on the board, loaded into the table
// and looked up by the names the graphics set-up asks for and by every stored name.
//
// The table is loaded once per process, so the library's source is compiled into this harness
// and its state is cleared before each input; nothing of the reading itself is replaced.
#include "../hutils/src/mmap.cpp"

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(fuzz::boardRoot() + "/config");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(fuzz::boardRoot() + "/config/mmap.ini", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    memset(table, 0, sizeof table);
    count = 0;
    loaded = false;
    miu1Offset = miu2Offset = miu0Length = miu1Length = miu2Length = 0;
    uncacheBit = cacheBit = cmaBit = 0;
    cmaEnable = false;
    if (mmap_init() != 0) return 0;
    for (const char* name : {"E_MMAP_ID_RECOVERY_BUFFER", "E_MMAP_ID_GOP_FB", "E_MMAP_ID_GOP_REGDMA",
                             "E_MMAP_ID_GOP_4K2K", "MIU_INTERVAL", "UNCACHE"}) {
        mmap_get_info(name);
    }
    const int stored = count;
    for (int i = 0; i < stored; ++i) {
        char name[MMAP_NAME_SIZE];
        memcpy(name, table[i].name, sizeof name);
        mmap_get_info(name);
    }
    mmap_get_miu0_offset();
    mmap_get_miu1_offset();
    mmap_get_miu0_length();
    mmap_get_miu1_length();
    mmap_get_miu2_length();
    return 0;
}
