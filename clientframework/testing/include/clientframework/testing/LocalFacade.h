// A table's facade and service in the test's own process: the service object hands out one
// connection (Impl) through the interface's proxy, and the facade base holds what the
// forwarders of CF_DEFINE_FORWARDERS use (mLock, mConnection).
#pragma once

#include <binder/Binder.h>
#include <binder/IInterface.h>
#include <clientframework/Connection.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

namespace cftest {

template <class I, class Bp, class Impl>
class LocalService : public android::RefBase {
public:
    android::sp<Impl> connection = new Impl();
    template <class C>
    android::sp<I> connect(const android::sp<C>&) {
        return new Bp(android::IInterface::asBinder(connection));
    }
};

template <class I>
class LocalFacade : public android::BBinder, public android::IBinder::DeathRecipient {
public:
    template <class S>
    bool open(const android::sp<S>& service) {
        return mConnection.open(mLock, service, android::sp<LocalFacade>(this));
    }
    void disconnect() { mConnection.close(mLock, this); }
    void binderDied(const android::wp<android::IBinder>& who) override { mConnection.died(mLock, who); }

protected:
    android::Mutex mLock;
    clientframework::ConnectionSlot<I> mConnection;
};

}  // namespace cftest
