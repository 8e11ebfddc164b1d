// A TvManagerListener that records what reaches it.
#pragma once

#include <clientframework/testing/WireItems.h>
#include <tvmanager/TvManager.h>

#include <vector>

namespace tvtest {

// Turns each listener callback into a record of slot number and three arguments in one event log.
// Tests read it by waiting for a count, by taking what is there, or directly through log().
class RecordingListener : public android::TvManagerListener {
public:
    using Heard = wireitems::EventHeard;

#define LISTENER_SLOT(slot, op) \
    void op(int32_t a, int32_t b, int32_t c) override { add(slot, a, b, c); }
    // Tests compare these slot numbers, so they must stay fixed; DeathTest passes 8, the slot of
    // PostEvent_VornServiceDeadth, to expectOneDeath.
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

    std::vector<Heard> waitFor(size_t n, int timeoutMs = 5000) { return mHeard.waitFor(n, timeoutMs); }
    // Takes no timeout, unlike waitFor; tests use it to check that nothing arrived.
    std::vector<Heard> heard() { return mHeard.heard(); }
    void clear() { mHeard.clear(); }
    wireitems::EventLog& log() { return mHeard; }

private:
    void add(int slot, int32_t a, int32_t b, int32_t c) { mHeard.add(Heard{slot, a, b, c, {}}); }
    wireitems::EventLog mHeard;
};

}  // namespace tvtest
