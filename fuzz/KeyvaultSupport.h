// The store and HMAC keys of the keyvault harnesses: a fixed key file in their board root.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"

namespace fuzz {

inline void keyvaultKeys() {
    const std::string dir = boardRoot() + "/data";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/keyvault.key";
    if (FILE* f = fopen(file.c_str(), "wb")) {
        for (int i = 0; i < 48; i++) fputc(0x40 + i, f);
        fclose(f);
    }
    chmod(file.c_str(), 0600);
    setenv("KEYVAULT_KEY_FILE", "/data/keyvault.key", 1);
}

}  // namespace fuzz
