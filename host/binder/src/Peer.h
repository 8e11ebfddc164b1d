// Another process of the board root, as this process knows it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <vector>

#include <utils/Mutex.h>

namespace android {

struct Peer {
    pid_t pid = 0;
    std::string path;              // its endpoint
    Mutex writeLock;               // one writer at a time on the control channel
    std::vector<int> controlFds;   // under writeLock; the I/O thread reads them
    std::atomic<bool> dead{false};
};

}  // namespace android
