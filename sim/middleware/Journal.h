// What the simulated middleware was asked, one line per call: "<code> <operation> <arguments>".
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace sim {

class Journal {
public:
    // `boardPath` is opened inside the board root; the lines also go to standard output.
    explicit Journal(const std::string& boardPath);
    ~Journal();
    void add(const std::string& service, uint32_t code, const char* name, const std::string& arguments);

private:
    std::mutex mMutex;
    FILE* mFile = nullptr;
};

}  // namespace sim
