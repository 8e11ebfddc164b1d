// What the simulated middleware was asked, one line per call: "<code> <operation> <arguments>".
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace sim {

class Journal {
public:
    // `boardPath` is opened inside the board root; the lines also go to standard output.
    explicit Journal(const std::string& boardPath);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    void add(const std::string& service, uint32_t code, const char* name, const std::string& arguments);
    // Appends one line as a whole, or nothing of it (a full disk, a short write); false then.
    bool append(const std::string& line);

private:
    std::mutex mMutex;
    int mFd = -1;
    bool mFailureLogged = false;  // one line on standard error per run of failures
};

}  // namespace sim
