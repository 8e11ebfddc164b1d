#include "channelmanager/IChannelManagerClient.h"

#include <clientframework/ServiceClient.h>

#include <cstdio>

namespace android {

IMPLEMENT_META_INTERFACE(ChannelManagerClient, "halvo.IChannelManagerClient");

status_t BnChannelManagerClient::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    if (code != EVENT_NOTIFY_TEMPLATE) {
        clientframework::logUnknownCode("IChannelManagerClient", code);
        return BBinder::onTransact(code, data, reply, flags);
    }
    std::printf("Receive EVENT_NOTIFY_TEMPLATE\n");
    std::fflush(stdout);
    if (!data.checkInterface(this)) return PERMISSION_DENIED;
    const int32_t nEvt = data.readInt32();
    const int32_t ext1 = data.readInt32();
    const int32_t ext2 = data.readInt32();
    PostEvent_Template(nEvt, ext1, ext2);
    return NO_ERROR;
}

BpChannelManagerClient::BpChannelManagerClient(const sp<IBinder>& impl) : BpInterface<IChannelManagerClient>(impl) {}

void BpChannelManagerClient::PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) {
    std::printf("Send EVENT_NOTIFY_TEMPLATE\n");
    std::fflush(stdout);
    Parcel data, reply;
    data.writeInterfaceToken(IChannelManagerClient::descriptor);
    data.writeInt32(nEvt);
    data.writeInt32(ext1);
    data.writeInt32(ext2);
    remote()->transact(EVENT_NOTIFY_TEMPLATE, data, &reply, 0);
}

}  // namespace android
