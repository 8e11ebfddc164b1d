// The one event the channel-manager service sends to a client: (nEvt, ext1, ext2).
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <cstdint>

namespace android {

class IChannelManagerClient : public IInterface {
public:
    DECLARE_META_INTERFACE(ChannelManagerClient);

    enum { EVENT_NOTIFY_TEMPLATE = IBinder::FIRST_CALL_TRANSACTION };

    virtual void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
};

// Prints "Receive EVENT_NOTIFY_TEMPLATE" for every code-1 transaction, before its token check.
class BnChannelManagerClient : public BnInterface<IChannelManagerClient> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;
};

// Service side: prints "Send EVENT_NOTIFY_TEMPLATE", sends synchronously, reads no reply.
class BpChannelManagerClient : public BpInterface<IChannelManagerClient> {
public:
    explicit BpChannelManagerClient(const sp<IBinder>& impl);
    void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override;
};

}  // namespace android
