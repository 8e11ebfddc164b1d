#include "scanmanager/IScanManagerImplClient.h"

#include <clientframework/ServiceClient.h>

namespace android {

IMPLEMENT_META_INTERFACE(ScanManagerImplClient, "halvo.IScanManagerImplClient");

status_t BnScanManagerImplClient::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    if (code != EVENT_NOTIFY_TEMPLATE) {
        clientframework::logUnknownCode("IScanManagerImplClient", code);
        return BBinder::onTransact(code, data, reply, flags);
    }
    if (!data.checkInterface(this)) return PERMISSION_DENIED;
    const int32_t nEvt = data.readInt32();
    const int32_t ext1 = data.readInt32();
    const int32_t ext2 = data.readInt32();
    PostEvent_Template(nEvt, ext1, ext2);
    return NO_ERROR;
}

BpScanManagerImplClient::BpScanManagerImplClient(const sp<IBinder>& impl)
    : BpInterface<IScanManagerImplClient>(impl) {}

void BpScanManagerImplClient::PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) {
    Parcel data, reply;
    data.writeInterfaceToken(IScanManagerImplClient::descriptor);
    data.writeInt32(nEvt);
    data.writeInt32(ext1);
    data.writeInt32(ext2);
    remote()->transact(EVENT_NOTIFY_TEMPLATE, data, &reply, 0);
}

}  // namespace android
