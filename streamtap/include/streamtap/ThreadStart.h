// Starting a thread of the service: a start that fails (no memory, no tasks left) is logged and
// reported to the caller instead of ending the process.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

#include "streamtap/StLog.h"

namespace streamtap {

template <typename Body>
bool start_thread(std::thread& thread, const char* module, Body&& body) {
    try {
        thread = std::thread(std::forward<Body>(body));
        return true;
    } catch (const std::system_error& e) {
        st_log(module, "thread not started: %s", e.what());
        return false;
    }
}

}  // namespace streamtap
