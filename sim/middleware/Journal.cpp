#include "Journal.h"

#include <common/BoardPath.h>
#include <sys/stat.h>

#include <cerrno>

namespace sim {

namespace {
void makeParents(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        const std::string dir = path.substr(0, i);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return;
    }
}
}  // namespace

Journal::Journal(const std::string& boardPath) {
    const std::string path = board::path(boardPath);
    makeParents(path);
    mFile = std::fopen(path.c_str(), "a");
    if (mFile == nullptr) std::fprintf(stderr, "middleware-sim: cannot open journal %s\n", path.c_str());
}

Journal::~Journal() {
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
