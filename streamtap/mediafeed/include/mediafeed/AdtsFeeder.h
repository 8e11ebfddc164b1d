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
    // false when the file holds no ADTS frame. With `per_wake` above 1 the thread wakes when
    // the last of that many frames is due and pushes them together (fewer wake-ups for a
    // reader that takes them in bursts anyway); each frame still goes at its own turn or later.
    bool start(const std::string& path, Sink sink, int per_wake = 1);
    void stop();

    AdtsFeeder(const AdtsFeeder&) = delete;
    AdtsFeeder& operator=(const AdtsFeeder&) = delete;

private:
    std::thread mThread;
    std::atomic<bool> mRun{false};
};

}  // namespace mediafeed
