// The application's entry to the scan-manager service: each object made by connect() has a
// connection of its own and is the callback object the service sends its events to.
#pragma once

#include <binder/IBinder.h>
#include <utils/Errors.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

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
    ~ScanManagerImpl() override;

    // A new facade with its own connection; null when the service cannot be reached.
    static sp<ScanManagerImpl> connect();
    // Ends this facade's connection; nothing without one.
    void disconnect();
    status_t setListener(const sp<ScanManagerImplListener>& listener);
    // The cached service entry, looked up (under mLock) when there is none.
    static const sp<IScanManagerImplService>& getScanManagerImplService();

    // Event relays: the listener, if one is set, is called after mLock is released.
    void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override;
    virtual void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2);

    // Without a connection each sends nothing: false, 0 or -1 (status), outputs left alone.
    CF_DECLARE_FORWARDERS(ScanManagerImpl, SCANMANAGER_METHODS)

    // The connection died.
    void binderDied(const wp<IBinder>& who) override;

    // Watches the service's entry object.
    class DeathNotifier : public IBinder::DeathRecipient {
    public:
        void binderDied(const wp<IBinder>& who) override;
        ~DeathNotifier() override;
    };

private:
    ScanManagerImpl() = default;

    sp<ScanManagerImplListener> mListener;
    clientframework::ConnectionSlot<IScanManagerImpl> mConnection;

    static Mutex mLock;
    static sp<IScanManagerImplService> mScanManagerImplService;
    static sp<DeathNotifier> mDeathNotifier;
};

}  // namespace android
