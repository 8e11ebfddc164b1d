#define LOG_TAG "TimerManager"

#include "timermanager/TimerManager.h"

#include <android/log.h>
#include <clientframework/InstanceFacade.h>

namespace android {

namespace {
const clientframework::ServiceNames kNames = {
    "halvo.TimerManager", LOG_TAG, "TimerManagerService not published, waiting...\n",
    "Can't get halvo.TimerManager service!\n"};
}  // namespace

CF_DEFINE_INSTANCE_FACADE(TimerManager, TimerManager, TimerManagerListener, mTimerManagerService, kNames)

#define TIMERMANAGER_EVENT_RELAY(code, constant, op, slot)                                              \
    void TimerManager::op(int32_t nEvt, int32_t ext1, int32_t ext2) {                                   \
        clientframework::relay(mLock, mListener, [&](TimerManagerListener& l) { l.op(nEvt, ext1, ext2); }); \
    }
TIMERMANAGER_EVENTS(TIMERMANAGER_EVENT_RELAY)
#undef TIMERMANAGER_EVENT_RELAY

void TimerManager::PostEvent_TimeZoneChg(int32_t, int32_t, int32_t, const Parcel& obj) {
    __android_log_print(ANDROID_LOG_INFO, LOG_TAG, "PostEvent_TimeZoneChg GG !\n");
    clientframework::relay(mLock, mListener, [&](TimerManagerListener& l) { l.PostEvent_TimeZoneChg(obj); });
}

CF_DEFINE_FORWARDERS(TimerManager, TimerManager, TIMERMANAGER_METHODS)

}  // namespace android
