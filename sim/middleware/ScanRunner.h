// A simulated scan: the scanned kind leaves the programme database and comes back in 11 steps
// (0 % to 100 %), one step each `stepMs`, each step reported to a progress callback.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "Programmes.h"

namespace sim {

struct ScanStep {
    Kind kind;
    int32_t percent;    // 0, 10, ... 100
    int32_t found;      // programmes of the kind in the database after this step
    int32_t frequency;  // kHz, where the tuner is
    bool last;          // the scan has ended (finished or stopped)
};

class ScanRunner {
public:
    static constexpr int32_t kSteps = 10;  // eleven reports: 0 % and ten steps of 10 %

    ScanRunner(Programmes& programmes, int stepMs, std::function<void(const ScanStep&)> progress);
    ~ScanRunner();
    ScanRunner(const ScanRunner&) = delete;
    ScanRunner& operator=(const ScanRunner&) = delete;

    // False while another scan runs.
    bool start(Kind kind);
    // Ends a running scan of that kind (what it found so far stays); false when none runs.
    bool stop(Kind kind);
    bool pause(bool paused);
    bool scanning() const;
    int32_t frequency() const;

private:
    void run(Kind kind);
    void joinLocked(std::unique_lock<std::mutex>& l);

    Programmes& mProgrammes;
    const std::chrono::milliseconds mStep;
    std::function<void(const ScanStep&)> mProgress;
    mutable std::mutex mMutex;
    std::condition_variable mCond;
    std::thread mThread;
    bool mRunning = false;
    bool mStop = false;
    bool mPaused = false;
    Kind mKind = Kind::DTV;
    int32_t mFrequency = 0;
};

}  // namespace sim
