// Pushes an ADTS file's frames at their play-out rate, looping, from a thread of its own:
// the host's stand-in for the audio recorder and AAC encoder.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace mediafeed {

class AdtsFeeder {
public:
    // Receives one frame with its ADTS header; the result is ignored.
    typedef std::function<int(const uint8_t*, int)> Sink;

    AdtsFeeder() = default;
    ~AdtsFeeder() { stop(); }
    // false when the file holds no ADTS frame.
    bool start(const std::string& path, Sink sink);
    void stop();

    AdtsFeeder(const AdtsFeeder&) = delete;
    AdtsFeeder& operator=(const AdtsFeeder&) = delete;

private:
    std::thread mThread;
    std::atomic<bool> mRun{false};
};

}  // namespace mediafeed
