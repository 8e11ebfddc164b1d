#include "tvmanager/ITvManagerService.h"

#include <clientframework/ServiceClient.h>

namespace android {

IMPLEMENT_META_INTERFACE(TvManagerService, "halvo.ITvManagerService");

BpTvManagerService::BpTvManagerService(const sp<IBinder>& impl) : BpInterface<ITvManagerService>(impl) {}

sp<ITvManager> BpTvManagerService::connect(const sp<ITvManagerClient>& client) {
    Parcel data, reply;
    data.writeInterfaceToken(ITvManagerService::descriptor);
    data.writeStrongBinder(clientframework::binderOf(client));
    remote()->transact(CONNECT, data, &reply, 0);
    return ITvManager::asInterface(reply.readStrongBinder());
}

status_t BnTvManagerService::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    if (code != CONNECT) return BBinder::onTransact(code, data, reply, flags);
    if (!data.checkInterface(this)) return PERMISSION_DENIED;
    sp<ITvManagerClient> client = ITvManagerClient::asInterface(data.readStrongBinder());
    sp<ITvManager> connection = connect(client);
    reply->writeStrongBinder(clientframework::binderOf(connection));
    return NO_ERROR;
}

}  // namespace android
