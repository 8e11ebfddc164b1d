// The one event the scan-manager service sends to a client: (nEvt, ext1, ext2).
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <cstdint>

namespace android {

class IScanManagerImplClient : public IInterface {
public:
    DECLARE_META_INTERFACE(ScanManagerImplClient);

    enum { EVENT_NOTIFY_TEMPLATE = IBinder::FIRST_CALL_TRANSACTION };

    virtual void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
};

class BnScanManagerImplClient : public BnInterface<IScanManagerImplClient> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;
};

// Service side: sends the event synchronously and reads no reply.
class BpScanManagerImplClient : public BpInterface<IScanManagerImplClient> {
public:
    explicit BpScanManagerImplClient(const sp<IBinder>& impl);
    void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override;
};

}  // namespace android
