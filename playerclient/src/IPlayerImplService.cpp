#include "playerimpl/IPlayerImplService.h"

#include <clientframework/ServiceClient.h>

namespace android {

IMPLEMENT_META_INTERFACE(PlayerImplService, "halvo.IPlayerImplService");

BpPlayerImplService::BpPlayerImplService(const sp<IBinder>& impl) : BpInterface<IPlayerImplService>(impl) {}

sp<IPlayerImpl> BpPlayerImplService::connect(const sp<IPlayerImplClient>& sampleClient) {
    Parcel data, reply;
    data.writeInterfaceToken(IPlayerImplService::descriptor);
    data.writeStrongBinder(clientframework::binderOf(sampleClient));
    remote()->transact(CONNECT, data, &reply, 0);
    return IPlayerImpl::asInterface(reply.readStrongBinder());
}

status_t BnPlayerImplService::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    if (code != CONNECT) return BBinder::onTransact(code, data, reply, flags);
    if (!data.checkInterface(this)) return PERMISSION_DENIED;
    sp<IPlayerImplClient> client = IPlayerImplClient::asInterface(data.readStrongBinder());
    sp<IPlayerImpl> connection = connect(client);
    reply->writeStrongBinder(clientframework::binderOf(connection));
    return NO_ERROR;
}

}  // namespace android
