// The events the timer-manager service sends to a client: codes 1 to 14 carry (nEvt, ext1,
// ext2); code 15, the time-zone change, carries nEvt, ext1 and the zone's text (String8).
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <cstdint>

// E(code, constant, operation, listener slot)
#define TIMERMANAGER_EVENTS(E)                                             \
    E(1, NOTIFY_CALLBACK, notify, 0)                                       \
    E(2, EVENT_NOTIFY_TEMPLATE, PostEvent_Template, 1)                     \
    E(3, EVENT_DESTROY_COUNT_DOWN, PostEvent_DestroyCountDown, 2)          \
    E(4, EVENT_ONE_SECOND_BEAT, PostEvent_OneSecondBeat, 3)                \
    E(5, EVENT_LAST_MINUTE_WARN, PostEvent_LastMinuteWarn, 4)              \
    E(6, EVENT_UPDATE_LAST_MINUTE, PostEvent_UpdateLastMinute, 5)          \
    E(7, EVENT_SIGNAL_LOCK, PostEvent_SignalLock, 6)                       \
    E(8, EVENT_EPG_TIME_UP, PostEvent_EpgTimeUp, 7)                        \
    E(9, EVENT_EPG_TIMER_COUNT_DOWN, PostEvent_EpgTimerCountDown, 8)       \
    E(10, EVENT_EPG_TIMER_RECORD_START, PostEvent_EpgTimerRecordStart, 9)  \
    E(11, EVENT_PVR_NOTIFY_RECORD_STOP, PostEvent_PvrNotifyRecordStop, 10) \
    E(12, EVENT_OAD_TIME_SCAN, PostEvent_OadTimeScan, 11)                  \
    E(13, EVENT_POWER_OFF, PostEvent_Power, 12)                            \
    E(14, EVENT_TIMER_SYSTEM_CLK_CHG, PostEvent_SystemClkChg, 13)

namespace android {

class ITimerManagerClient : public IInterface {
public:
    DECLARE_META_INTERFACE(TimerManagerClient);

    enum {
#define TIMERMANAGER_EVENT_CODE(code, constant, op, slot) constant = code,
        TIMERMANAGER_EVENTS(TIMERMANAGER_EVENT_CODE)
#undef TIMERMANAGER_EVENT_CODE
        EVENT_TIMER_TIME_ZONE_CHG = 15,
    };

#define TIMERMANAGER_EVENT_DECLARE(code, constant, op, slot) \
    virtual void op(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    TIMERMANAGER_EVENTS(TIMERMANAGER_EVENT_DECLARE)
#undef TIMERMANAGER_EVENT_DECLARE
    // The client's side hands over the request itself, just after the token; the service's side
    // sends nEvt, ext1 and the String8 at the start of `obj`.
    virtual void PostEvent_TimeZoneChg(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel& obj) = 0;
};

class BnTimerManagerClient : public BnInterface<ITimerManagerClient> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;
};

// Service side: sends each event synchronously and reads no reply.
class BpTimerManagerClient : public BpInterface<ITimerManagerClient> {
public:
    explicit BpTimerManagerClient(const sp<IBinder>& impl);
#define TIMERMANAGER_EVENT_DECLARE(code, constant, op, slot) \
    void op(int32_t nEvt, int32_t ext1, int32_t ext2) override;
    TIMERMANAGER_EVENTS(TIMERMANAGER_EVENT_DECLARE)
#undef TIMERMANAGER_EVENT_DECLARE
    // The zone's text comes from `obj` (a String8 the service wrote there), not from ext2: an
    // address does not fit in 32 bits on every board. The wire carries nEvt, ext1, the text.
    void PostEvent_TimeZoneChg(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel& obj) override;
};

}  // namespace android
