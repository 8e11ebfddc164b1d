// What a test's listener heard, collected across binder threads: a test waits for a number of
// entries, reads them, clears them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace cftest {

template <class T>
class Collector {
public:
    void add(T t) {
        std::lock_guard<std::mutex> l(mMutex);
        mHeard.push_back(std::move(t));
        mCond.notify_all();
    }
    // Waits until at least n entries were heard; returns a copy of all.
    std::vector<T> waitFor(size_t n, int timeoutMs = 5000) {
        std::unique_lock<std::mutex> l(mMutex);
        mCond.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return mHeard.size() >= n; });
        return mHeard;
    }
    std::vector<T> heard() {
        std::lock_guard<std::mutex> l(mMutex);
        return mHeard;
    }
    void clear() {
        std::lock_guard<std::mutex> l(mMutex);
        mHeard.clear();
    }

private:
    std::mutex mMutex;
    std::condition_variable mCond;
    std::vector<T> mHeard;
};

}  // namespace cftest
