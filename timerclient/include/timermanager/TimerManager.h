// The application's entry to the timer-manager service: each object made by connect() has a
// connection of its own and is the callback object the service sends its events to.
#pragma once

#include <binder/IBinder.h>
#include <binder/Parcel.h>
#include <utils/Errors.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include <clientframework/InstanceFacade.h>

#include <cstdint>

#include "timermanager/ITimerManager.h"
#include "timermanager/ITimerManagerClient.h"
#include "timermanager/ITimerManagerService.h"
#include "timermanager/TimerManagerType.h"

namespace android {

// The application's listener: slots 0 to 13 the events of codes 1 to 14, slot 14 the time-zone
// change (the event's Parcel: nEvt, ext1, the zone's text), slot 15 the connection's death.
class TimerManagerListener : virtual public RefBase {
public:
#define TIMERMANAGER_LISTENER_SLOT(code, constant, op, slot) \
    virtual void op(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    TIMERMANAGER_EVENTS(TIMERMANAGER_LISTENER_SLOT)
#undef TIMERMANAGER_LISTENER_SLOT
    virtual void PostEvent_TimeZoneChg(const Parcel& obj) = 0;
    virtual void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
};

class TimerManager : public BnTimerManagerClient, public IBinder::DeathRecipient {
public:
    CF_DECLARE_INSTANCE_FACADE(TimerManager, TimerManager, TimerManagerListener, mTimerManagerService)

    // Event relays: the listener, if one is set, is called after mLock is released.
#define TIMERMANAGER_EVENT_DECLARE(code, constant, op, slot) \
    void op(int32_t nEvt, int32_t ext1, int32_t ext2) override;
    TIMERMANAGER_EVENTS(TIMERMANAGER_EVENT_DECLARE)
#undef TIMERMANAGER_EVENT_DECLARE
    // Logs "PostEvent_TimeZoneChg GG !" (also without a listener), then hands `obj` over.
    void PostEvent_TimeZoneChg(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel& obj) override;

    // Without a connection each returns its fixed default silently (-1 for the int32 readings,
    // true for isTimeFormat12Hrs, false or 0 otherwise) and leaves outputs alone.
    CF_DECLARE_FORWARDERS(TimerManager, TIMERMANAGER_METHODS)
};

}  // namespace android
