// One client's connection with the scan-manager service: IScanManagerImpl, its proxy
// BpScanManagerImpl (which prints "Send ..." before each transaction) and its stub
// BnScanManagerImpl (which prints "Receive ..."), made from the method table.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <string>

#include "scanmanager/ScanManagerMethods.h"

// Rows by facade kind: CONSTANT rows share their code with another row and have no enumerator.
#define SCANMANAGER_CODE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    SCANMANAGER_CODE_##facade(X, code, constant)
#define SCANMANAGER_CODE_FORWARD(X, code, constant) CF_CODE_ROW(X, code, constant)
#define SCANMANAGER_CODE_OWN(X, code, constant) CF_CODE_ROW(X, code, constant)
#define SCANMANAGER_CODE_CONSTANT(X, code, constant)

namespace android {

class IScanManagerImpl : public IInterface {
public:
    DECLARE_META_INTERFACE(ScanManagerImpl);
    enum { SCANMANAGER_METHODS(SCANMANAGER_CODE_ROW, ScanManagerImpl) };
    SCANMANAGER_METHODS(CF_PURE_ROW, ScanManagerImpl)
};

class BpScanManagerImpl : public BpInterface<IScanManagerImpl> {
public:
    explicit BpScanManagerImpl(const sp<IBinder>& impl);
    SCANMANAGER_METHODS(CF_OVERRIDE_ROW, ScanManagerImpl)
};

// Service side: a service derives its object from it and implements the operations.
class BnScanManagerImpl : public BnInterface<IScanManagerImpl> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;

protected:
    // Each handled call with the arguments its request carried, readable; for journals.
    virtual void onCall(uint32_t code, const char* name, const std::string& arguments);
};

}  // namespace android
