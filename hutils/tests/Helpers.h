// Board-root fixture pieces shared by the hutils tests.
#pragma once

#include <cutils/properties.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace hutils_test {

inline void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace hutils_test
