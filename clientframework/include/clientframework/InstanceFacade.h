// What every instance facade (scan, player, channel, timer managers) does the same way, defined
// once: the statics (lock first), the lookup under the lock, connect(), disconnect(), the
// listener, the death of its own connection (one PostEvent_VornServiceDeadth(0, 0, 0)) and of
// the service entry. In namespace android:
//   class ScanManagerImpl : public BnScanManagerImplClient, public IBinder::DeathRecipient {
//       CF_DECLARE_INSTANCE_FACADE(ScanManagerImpl, ScanManagerImpl, ScanManagerImplListener,
//                                  mScanManagerImplService)
//       ... its relays and forwarders
//   };
// and in the facade's .cpp, with the service's names (ServiceNames):
//   CF_DEFINE_INSTANCE_FACADE(ScanManagerImpl, ScanManagerImpl, ScanManagerImplListener,
//                             mScanManagerImplService, kNames)
#pragma once

#include <binder/IPCThreadState.h>
#include <utils/Mutex.h>

#include "clientframework/Connection.h"
#include "clientframework/ServiceClient.h"

// Leaves the class body in its public part.
#define CF_DECLARE_INSTANCE_FACADE(Facade, N, Listener, cache)                                     \
public:                                                                                            \
    ~Facade() override;                                                                            \
    /* A new facade with its own connection; null when the service cannot be reached. */          \
    static sp<Facade> connect();                                                                   \
    /* Ends this facade's connection; nothing without one. */                                     \
    void disconnect();                                                                             \
    /* A null listener stops the delivery of events. */                                           \
    status_t setListener(const sp<Listener>& listener);                                            \
    /* The cached service entry, looked up (under mLock) when there is none. */                   \
    static const sp<I##N##Service>& get##N##Service();                                             \
    /* The connection died: relayed as (0, 0, 0) after mLock is released. */                      \
    virtual void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2);            \
    void binderDied(const wp<IBinder>& who) override;                                              \
    /* Watches the service's entry object. */                                                     \
    class DeathNotifier : public IBinder::DeathRecipient {                                         \
    public:                                                                                        \
        void binderDied(const wp<IBinder>& who) override;                                          \
        ~DeathNotifier() override;                                                                 \
    };                                                                                             \
                                                                                                   \
private:                                                                                           \
    Facade() = default;                                                                            \
    sp<Listener> mListener;                                                                        \
    ::clientframework::ConnectionSlot<I##N> mConnection;                                           \
    static Mutex mLock;                                                                            \
    static sp<I##N##Service> cache;                                                                \
    static sp<DeathNotifier> mDeathNotifier;                                                       \
                                                                                                   \
public:

#define CF_DEFINE_INSTANCE_FACADE(Facade, N, Listener, cache, names)                               \
    Mutex Facade::mLock;                                                                           \
    sp<I##N##Service> Facade::cache;                                                               \
    sp<Facade::DeathNotifier> Facade::mDeathNotifier;                                              \
                                                                                                   \
    Facade::~Facade() { IPCThreadState::self()->flushCommands(); }                                 \
                                                                                                   \
    const sp<I##N##Service>& Facade::get##N##Service() {                                           \
        Mutex::Autolock _l(mLock);                                                                 \
        return ::clientframework::lookupService(names, cache, mDeathNotifier);                     \
    }                                                                                              \
                                                                                                   \
    sp<Facade> Facade::connect() {                                                                 \
        sp<Facade> facade = new Facade();                                                          \
        sp<I##N##Service> service;                                                                 \
        {                                                                                          \
            /* a copy: the entry's death notice may clear the cache during the call */             \
            Mutex::Autolock _l(mLock);                                                             \
            service = ::clientframework::lookupService(names, cache, mDeathNotifier);              \
        }                                                                                          \
        if (!facade->mConnection.open(mLock, service, facade)) return nullptr;                     \
        return facade;                                                                             \
    }                                                                                              \
                                                                                                   \
    /* The connection is taken out under the lock and ended outside it. */                        \
    void Facade::disconnect() { mConnection.close(mLock, this); }                                  \
                                                                                                   \
    status_t Facade::setListener(const sp<Listener>& listener) {                                   \
        Mutex::Autolock _l(mLock);                                                                 \
        mListener = listener;                                                                      \
        return NO_ERROR;                                                                           \
    }                                                                                              \
                                                                                                   \
    void Facade::PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2) {           \
        ::clientframework::relay(mLock, mListener,                                                 \
                                 [&](Listener& l) { l.PostEvent_VornServiceDeadth(nEvt, ext1, ext2); }); \
    }                                                                                              \
                                                                                                   \
    void Facade::binderDied(const wp<IBinder>& who) {                                              \
        if (mConnection.died(mLock, who)) PostEvent_VornServiceDeadth(0, 0, 0);                    \
    }                                                                                              \
                                                                                                   \
    void Facade::DeathNotifier::binderDied(const wp<IBinder>&) {                                   \
        Mutex::Autolock _l(mLock);                                                                 \
        cache.clear();                                                                             \
    }                                                                                              \
                                                                                                   \
    Facade::DeathNotifier::~DeathNotifier() {                                                      \
        Mutex::Autolock _l(mLock);                                                                 \
        if (cache != nullptr) ::clientframework::binderOf(cache)->unlinkToDeath(this);             \
    }
