// The TV-manager service's entry object, registered as "halvo.TvManager".
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include "tvmanager/ITvManager.h"
#include "tvmanager/ITvManagerClient.h"

namespace android {

// Offers a single transaction, CONNECT, in which a client hands over its ITvManagerClient callback
// and receives an ITvManager; the proxy sends it and the stub takes it in onTransact().
class ITvManagerService : public IInterface {
public:
    DECLARE_META_INTERFACE(TvManagerService);

    // FIRST_CALL_TRANSACTION is 1, the lowest code binder leaves to interfaces.
    enum { CONNECT = IBinder::FIRST_CALL_TRANSACTION };

    virtual sp<ITvManager> connect(const sp<ITvManagerClient>& client) = 0;
};

class BpTvManagerService : public BpInterface<ITvManagerService> {
public:
    explicit BpTvManagerService(const sp<IBinder>& impl);
    sp<ITvManager> connect(const sp<ITvManagerClient>& client) override;
};

class BnTvManagerService : public BnInterface<ITvManagerService> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;
};

}  // namespace android
