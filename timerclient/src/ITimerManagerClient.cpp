#include "timermanager/ITimerManagerClient.h"

#include <clientframework/ServiceClient.h>

namespace android {

IMPLEMENT_META_INTERFACE(TimerManagerClient, "halvo.ITimerManagerClient");

status_t BnTimerManagerClient::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    switch (code) {
        TIMERMANAGER_EVENTS(CF_EVENT_STUB_CASE)
        case EVENT_TIMER_TIME_ZONE_CHG:
            if (!data.checkInterface(this)) return PERMISSION_DENIED;
            PostEvent_TimeZoneChg(0, 0, 0, data);
            return NO_ERROR;
        default:
            clientframework::logUnknownCode("ITimerManagerClient", code);
            return BBinder::onTransact(code, data, reply, flags);
    }
}

BpTimerManagerClient::BpTimerManagerClient(const sp<IBinder>& impl) : BpInterface<ITimerManagerClient>(impl) {}

#define TIMERMANAGER_EVENT_PROXY(code, constant, op, slot)                                          \
    void BpTimerManagerClient::op(int32_t nEvt, int32_t ext1, int32_t ext2) {                          \
        clientframework::sendEvent(remote(), ITimerManagerClient::descriptor, code, nEvt, ext1, ext2); \
    }
TIMERMANAGER_EVENTS(TIMERMANAGER_EVENT_PROXY)
#undef TIMERMANAGER_EVENT_PROXY

void BpTimerManagerClient::PostEvent_TimeZoneChg(int32_t nEvt, int32_t ext1, int32_t, const Parcel& obj) {
    const size_t at = obj.dataPosition();
    obj.setDataPosition(0);
    const String8 zone = obj.readString8();
    obj.setDataPosition(at);
    Parcel data, reply;
    data.writeInterfaceToken(ITimerManagerClient::descriptor);
    data.writeInt32(nEvt);
    data.writeInt32(ext1);
    data.writeString8(zone);
    remote()->transact(EVENT_TIMER_TIME_ZONE_CHG, data, &reply, 0);
}

}  // namespace android
