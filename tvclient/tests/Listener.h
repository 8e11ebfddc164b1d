// A TvManagerListener that records what reaches it.
#pragma once

#include <tvmanager/TvManager.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tvtest {

class RecordingListener : public android::TvManagerListener {
public:
    struct Heard {
        int slot;
        int32_t nEvt, ext1, ext2;
    };

#define LISTENER_SLOT(slot, op) \
    void op(int32_t a, int32_t b, int32_t c) override { add(slot, a, b, c); }
    LISTENER_SLOT(0, notify)
    LISTENER_SLOT(1, PostEvent_DtvReadyPopupDialog)
    LISTENER_SLOT(2, PostEvent_ScartMuteOsdMode)
    LISTENER_SLOT(3, PostEvent_SignalUnlock)
    LISTENER_SLOT(4, PostEvent_SignalLock)
    LISTENER_SLOT(5, PostEvent_UnityEvent)
    LISTENER_SLOT(6, PostEvent_ScreenSaverMode)
    LISTENER_SLOT(7, PostEvent_PopupDialog)
    LISTENER_SLOT(8, PostEvent_VornServiceDeadth)
    LISTENER_SLOT(9, PostEvent_4k2kHDMIDisablePip)
    LISTENER_SLOT(10, PostEvent_4k2kHDMIDisablePop)
    LISTENER_SLOT(11, PostEvent_4k2kHDMIDisableDualView)
    LISTENER_SLOT(12, PostEvent_4k2kHDMIDisableTravelingMode)
#undef LISTENER_SLOT

    // Waits until at least n events were heard; returns a copy of all.
    std::vector<Heard> waitFor(size_t n, int timeoutMs = 5000) {
        std::unique_lock<std::mutex> l(mMutex);
        mCond.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return mHeard.size() >= n; });
        return mHeard;
    }
    std::vector<Heard> heard() {
        std::lock_guard<std::mutex> l(mMutex);
        return mHeard;
    }
    void clear() {
        std::lock_guard<std::mutex> l(mMutex);
        mHeard.clear();
    }

private:
    void add(int slot, int32_t a, int32_t b, int32_t c) {
        std::lock_guard<std::mutex> l(mMutex);
        mHeard.push_back(Heard{slot, a, b, c});
        mCond.notify_all();
    }
    std::mutex mMutex;
    std::condition_variable mCond;
    std::vector<Heard> mHeard;
};

}  // namespace tvtest
