// What every instance facade (scan, player, channel, timer managers) does the same way, defined
// once: the statics (lock first), the lookup under the lock, connect(), disconnect(), the
// listener, the death of its own connection (one PostEvent_VornServiceDeadth(0, 0, 0)) and of
// the service entry. The facade class declares, besides its forwarders:
//   ~Facade() override; static sp<Facade> connect(); void disconnect();
//   status_t setListener(const sp<Listener>&); static const sp<IFooService>& getFooService();
//   virtual void PostEvent_VornServiceDeadth(int32_t, int32_t, int32_t);
//   void binderDied(const wp<IBinder>&) override; class DeathNotifier (binderDied, destructor);
//   members mListener and mConnection (ConnectionSlot<IFoo>); statics mLock, `cache`, mDeathNotifier.
// In namespace android, in the facade's .cpp:
//   CF_DEFINE_INSTANCE_FACADE(ScanManagerImpl, ScanManagerImpl, ScanManagerImplListener,
//                             mScanManagerImplService, kNames)
#pragma once

#include <binder/IPCThreadState.h>
#include <utils/Mutex.h>

#include "clientframework/Connection.h"
#include "clientframework/ServiceClient.h"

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
