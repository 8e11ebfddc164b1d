// The application's entry to the scan-manager service: each object made by connect() has a
// connection of its own and is the callback object the service sends its events to.
#pragma once

#include <binder/IBinder.h>
#include <utils/Errors.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include <clientframework/InstanceFacade.h>

#include <cstdint>

#include "scanmanager/IScanManagerImpl.h"
#include "scanmanager/IScanManagerImplClient.h"
#include "scanmanager/IScanManagerImplService.h"

namespace android {

class ScanManagerImplListener : virtual public RefBase {
public:
    virtual void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
};

class ScanManagerImpl : public BnScanManagerImplClient, public IBinder::DeathRecipient {
public:
    CF_DECLARE_INSTANCE_FACADE(ScanManagerImpl, ScanManagerImpl, ScanManagerImplListener, mScanManagerImplService)

    // Event relays: the listener, if one is set, is called after mLock is released.
    void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override;

    // Without a connection each sends nothing: false, 0 or -1 (status), outputs left alone.
    CF_DECLARE_FORWARDERS(ScanManagerImpl, SCANMANAGER_METHODS)
};

}  // namespace android
