// The player service's entry object, registered as "halvo.PlayerImpl".
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include "playerimpl/IPlayerImpl.h"
#include "playerimpl/IPlayerImplClient.h"

namespace android {

class IPlayerImplService : public IInterface {
public:
    DECLARE_META_INTERFACE(PlayerImplService);

    enum { CONNECT = IBinder::FIRST_CALL_TRANSACTION };

    virtual sp<IPlayerImpl> connect(const sp<IPlayerImplClient>& sampleClient) = 0;
};

class BpPlayerImplService : public BpInterface<IPlayerImplService> {
public:
    explicit BpPlayerImplService(const sp<IBinder>& impl);
    sp<IPlayerImpl> connect(const sp<IPlayerImplClient>& sampleClient) override;
};

class BnPlayerImplService : public BnInterface<IPlayerImplService> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;
};

}  // namespace android
