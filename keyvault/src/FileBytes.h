// Whole-file reads for the console menu and the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace keyvault {

// The bytes of the file at `path` (a host path); false when it cannot be opened or read.
inline bool readFile(const std::string& path, std::vector<uint8_t>* out) {
    FILE* fp = fopen(path.c_str(), "rb");
    if (fp == nullptr) return false;
    out->clear();
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), fp)) > 0) out->insert(out->end(), buf, buf + n);
    bool ok = ferror(fp) == 0;
    fclose(fp);
    return ok;
}

}  // namespace keyvault
