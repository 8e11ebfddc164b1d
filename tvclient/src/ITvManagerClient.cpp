#include "tvmanager/ITvManagerClient.h"

#include <clientframework/ServiceClient.h>

namespace android {

IMPLEMENT_META_INTERFACE(TvManagerClient, "halvo.ITvManagerClient");

status_t BnTvManagerClient::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    switch (code) {
        TVMANAGER_EVENTS(CF_EVENT_STUB_CASE)
        default:
            clientframework::logUnknownCode("ITvManagerClient", code);
            return BBinder::onTransact(code, data, reply, flags);
    }
}

BpTvManagerClient::BpTvManagerClient(const sp<IBinder>& impl) : BpInterface<ITvManagerClient>(impl) {}

#define TVMANAGER_EVENT_PROXY(code, constant, op, slot)                                          \
    void BpTvManagerClient::op(int32_t nEvt, int32_t ext1, int32_t ext2) {                       \
        clientframework::sendEvent(remote(), ITvManagerClient::descriptor, code, nEvt, ext1, ext2); \
    }
TVMANAGER_EVENTS(TVMANAGER_EVENT_PROXY)
#undef TVMANAGER_EVENT_PROXY

}  // namespace android
