// The factory-data partition of the harnesses: a plain file at its board path, and the outside
// `sync` after each access replaced through its seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "factorydata/Partition.h"

namespace fuzz {

inline void partitionSetUp() {
    boardRoot();
    factorydata::setSync([] {});
}

// The partition file holds exactly these bytes.
inline void writePartition(const void* data, size_t size) {
    const std::string path = factorydata::partitionPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
