// One client's connection with the channel-manager service: IChannelManager, its proxy
// BpChannelManager and its stub BnChannelManager, made from the method table. Code 19 carries
// no method.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <string>

#include "channelmanager/ChannelManagerMethods.h"

#define CHANNELMANAGER_CODE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CHANNELMANAGER_CODE_##facade(X, code, constant)
#define CHANNELMANAGER_CODE_FORWARD(X, code, constant) CF_CODE_ROW(X, code, constant)
#define CHANNELMANAGER_CODE_OWN(X, code, constant) CF_CODE_ROW(X, code, constant)
#define CHANNELMANAGER_CODE_NOT_IMPLEMENTED(X, code, constant) CF_CODE_ROW(X, code, constant)
#define CHANNELMANAGER_CODE_NO_TRANSACTION(X, code, constant)

namespace android {

class IChannelManager : public IInterface {
public:
    DECLARE_META_INTERFACE(ChannelManager);
    enum { CHANNELMANAGER_METHODS(CHANNELMANAGER_CODE_ROW, ChannelManager) };
    CHANNELMANAGER_METHODS(CF_PURE_ROW, ChannelManager)
};

class BpChannelManager : public BpInterface<IChannelManager> {
public:
    explicit BpChannelManager(const sp<IBinder>& impl);
    CHANNELMANAGER_METHODS(CF_OVERRIDE_ROW, ChannelManager)
};

// Service side: a service derives its object from it and implements the operations.
class BnChannelManager : public BnInterface<IChannelManager> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;

protected:
    // Each handled call with the arguments its request carried, readable; for journals.
    virtual void onCall(uint32_t code, const char* name, const std::string& arguments);
};

}  // namespace android
