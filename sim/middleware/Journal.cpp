#include "Journal.h"

#include <common/BoardPath.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sim {

Journal::Journal(const std::string& boardPath) {
    const std::string path = board::path(boardPath);
    std::error_code ec;  // a folder that cannot be made shows as the file failing to open
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    mFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (mFd < 0) std::fprintf(stderr, "middleware-sim: cannot open journal %s: %s\n", path.c_str(), std::strerror(errno));
}

Journal::~Journal() {
    // After the last line a service thread wrote.
    std::lock_guard<std::mutex> l(mMutex);
    if (mFd >= 0) ::close(mFd);
}

bool Journal::append(const std::string& line) {
    std::lock_guard<std::mutex> l(mMutex);
    if (mFd < 0) return false;
    // One write with O_APPEND puts the whole line at the end; a part of it (the disk filled up
    // under it) is cut off again, so that a reader never sees a torn line.
    struct stat st;
    const off_t before = fstat(mFd, &st) == 0 ? st.st_size : -1;
    ssize_t n;
    do {
        n = ::write(mFd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(line.size())) {
        if (mFailureLogged) std::fprintf(stderr, "middleware-sim: journal written again\n");
        mFailureLogged = false;
        return true;
    }
    const int error = n < 0 ? errno : ENOSPC;
    if (n > 0 && before >= 0 && ftruncate(mFd, before) != 0) {
        std::fprintf(stderr, "middleware-sim: journal keeps a part line: %s\n", std::strerror(errno));
    }
    if (!mFailureLogged) {
        std::fprintf(stderr, "middleware-sim: journal line lost: %s\n", std::strerror(error));
        mFailureLogged = true;
    }
    return false;
}

void Journal::add(const std::string& service, uint32_t code, const char* name, const std::string& arguments) {
    const std::string line = service + " " + std::to_string(code) + " " + name + " " + arguments + "\n";
    {
        std::lock_guard<std::mutex> l(mMutex);
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    append(line);
}

}  // namespace sim
