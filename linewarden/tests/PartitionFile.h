// The factory-data partition as a plain file, made and read back by the tests themselves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace partition_file {

// Makes the file (and its folders): `size` bytes of `fill`.
inline void create(const std::string& path, size_t size, uint8_t fill = 0xFF) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    std::string data(size, static_cast<char>(fill));
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// `len` bytes from `offset` (zeros where the file ends first).
inline std::vector<uint8_t> read(const std::string& path, unsigned offset, size_t len) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> out(len);
    f.seekg(offset);
    f.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(len));
    return out;
}

}  // namespace partition_file
