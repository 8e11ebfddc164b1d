#include "Journal.h"

#include <common/BoardPath.h>

#include <filesystem>
#include <system_error>

namespace sim {

Journal::Journal(const std::string& boardPath) {
    const std::string path = board::path(boardPath);
    std::error_code ec;  // a folder that cannot be made shows as the file failing to open
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    mFile = std::fopen(path.c_str(), "a");
    if (mFile == nullptr) std::fprintf(stderr, "middleware-sim: cannot open journal %s\n", path.c_str());
}

Journal::~Journal() {
    // After the last line a service thread wrote.
    std::lock_guard<std::mutex> l(mMutex);
    if (mFile != nullptr) std::fclose(mFile);
}

void Journal::add(const std::string& service, uint32_t code, const char* name, const std::string& arguments) {
    std::lock_guard<std::mutex> l(mMutex);
    const std::string line = service + " " + std::to_string(code) + " " + name + " " + arguments + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    if (mFile != nullptr) {
        std::fputs(line.c_str(), mFile);
        std::fflush(mFile);
    }
}

}  // namespace sim
