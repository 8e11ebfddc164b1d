#include "mediafeed/AdtsFeeder.h"

#include <chrono>

#include "mediafeed/MediaFiles.h"

namespace mediafeed {

bool AdtsFeeder::start(const std::string& path, Sink sink, int per_wake) {
    stop();
    int rate = 0;
    std::vector<Bytes> frames = read_adts_frames(path, &rate);
    if (frames.empty() || rate <= 0) return false;
    mRun.store(true);
    const int burst = per_wake > 1 ? per_wake : 1;
    mThread = std::thread([this, frames = std::move(frames), rate, burst, sink = std::move(sink)] {
        using clock = std::chrono::steady_clock;
        // 1024 samples per AAC frame; the schedule is absolute so sleeps do not drift.
        const auto period = std::chrono::nanoseconds(1024LL * 1000000000LL / rate);
        // The first wake is when the first burst's last frame is due.
        auto next = clock::now() + (burst - 1) * period;
        size_t i = 0;
        while (mRun.load() && clock::now() < next) {
            std::this_thread::sleep_for(std::min<clock::duration>(next - clock::now(), std::chrono::milliseconds(100)));
        }
        while (mRun.load()) {
            for (int k = 0; k < burst; ++k) {
                sink(frames[i].data(), static_cast<int>(frames[i].size()));
                i = (i + 1) % frames.size();
            }
            next += burst * period;
            auto now = clock::now();
            if (next < now - std::chrono::milliseconds(200)) next = now;  // fell far behind: resync
            while (mRun.load() && clock::now() < next) {
                auto left = next - clock::now();
                std::this_thread::sleep_for(std::min<clock::duration>(left, std::chrono::milliseconds(100)));
            }
        }
    });
    return true;
}

void AdtsFeeder::stop() {
    mRun.store(false);
    if (mThread.joinable()) mThread.join();
}

}  // namespace mediafeed
