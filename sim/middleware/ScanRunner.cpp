/*
 * Runs one scan at a time on its own thread, which empties a kind from the programme database,
 * refills it step by step and reports each step through the callback. start, stop and pause only
 * set flags under the mutex and wake that thread, which acts on them between steps. The callback
 * runs on the scan thread without the mutex, so it may query the runner, but it must not destroy
 * it or start a scan, as a thread cannot join itself.
 */
#include "ScanRunner.h"

#include <utility>

namespace sim {

namespace {
// Where the tuner is at step k of n: ATV 45.25 to 863.25 MHz, DTV UHF 474 to 858 MHz.
int32_t frequencyAt(Kind kind, int32_t step, int32_t steps) {
    // ATV at step 5 of 10 is 45250 + 818000 * 5 / 10 = 454250 kHz.
    const int32_t from = kind == Kind::ATV ? 45250 : 474000;
    const int32_t to = kind == Kind::ATV ? 863250 : 858000;
    return from + static_cast<int32_t>(static_cast<int64_t>(to - from) * step / steps);
}
}  // namespace

ScanRunner::ScanRunner(Programmes& programmes, int stepMs, std::function<void(const ScanStep&)> progress)
    : mProgrammes(programmes), mStep(stepMs < 0 ? 0 : stepMs), mProgress(std::move(progress)) {}

ScanRunner::~ScanRunner() {
    std::unique_lock<std::mutex> l(mMutex);
    mStop = true;
    mCond.notify_all();
    joinLocked(l);
}

void ScanRunner::joinLocked(std::unique_lock<std::mutex>& l) {
    if (!mThread.joinable()) return;
    // The thread is moved out first so that no other caller joins it too, and the mutex is
    // released because the scan thread needs it to finish.
    std::thread t = std::move(mThread);
    l.unlock();
    t.join();
    l.lock();
}

bool ScanRunner::start(Kind kind) {
    std::unique_lock<std::mutex> l(mMutex);
    if (mRunning) return false;
    joinLocked(l);  // the previous scan's thread has ended its loop; reap it
    // joinLocked let go of the mutex, so another caller may have started a scan meanwhile.
    if (mRunning) return false;
    mRunning = true;
    mStop = false;
    mPaused = false;
    mKind = kind;
    mFrequency = frequencyAt(kind, 0, kSteps);
    mThread = std::thread([this, kind] { run(kind); });
    return true;
}

bool ScanRunner::stop(Kind kind) {
    std::lock_guard<std::mutex> l(mMutex);
    if (!mRunning || mKind != kind) return false;
    mStop = true;
    mCond.notify_all();
    return true;
}

bool ScanRunner::pause(bool paused) {
    std::lock_guard<std::mutex> l(mMutex);
    if (!mRunning) return false;
    mPaused = paused;
    mCond.notify_all();
    return true;
}

bool ScanRunner::scanning() const {
    std::lock_guard<std::mutex> l(mMutex);
    return mRunning;
}

int32_t ScanRunner::frequency() const {
    std::lock_guard<std::mutex> l(mMutex);
    return mFrequency;
}

void ScanRunner::run(Kind kind) {
    mProgrammes.clearKind(kind);
    for (int32_t step = 0;; ++step) {
        const int32_t found = mProgrammes.refill(kind, step, kSteps);
        const int32_t frequency = frequencyAt(kind, step, kSteps);
        bool last = step == kSteps;
        {
            std::lock_guard<std::mutex> l(mMutex);
            mFrequency = frequency;
            // Cleared before the final report, so a listener that asks scanning() from it already
            // gets false.
            if (last) mRunning = false;
        }
        if (mProgress) mProgress(ScanStep{kind, step * 100 / kSteps, found, frequency, last});
        if (last) return;
        std::unique_lock<std::mutex> l(mMutex);
        // a pause holds the scan where it is; a stop ends it at once
        const auto until = std::chrono::steady_clock::now() + mStep;
        // Rechecks after each wake-up. The deadline is fixed, so a pause longer than the step time
        // goes on at once when lifted.
        while (!mStop && (mPaused || std::chrono::steady_clock::now() < until)) {
            if (mPaused) mCond.wait(l);
            else mCond.wait_until(l, until);
        }
        if (mStop) {
            mRunning = false;
            l.unlock();
            // A stopped scan repeats its latest step, now marked as last: stopped after 40 %, it
            // reports 40 % twice.
            if (mProgress) mProgress(ScanStep{kind, step * 100 / kSteps, found, frequency, true});
            return;
        }
    }
}

}  // namespace sim
