// The connection of a middleware client whose service entry is its connection (factory, audio,
// CI and PIP managers): looked up once, kept in a clientframework::ConnectionSlot, dropped when
// the service dies (its death notice, or a call that found it dead) and looked up again on the
// next use, so that a restarted middleware is reached without restarting its clients.
#pragma once

#include <binder/IBinder.h>
#include <binder/IServiceManager.h>
#include <clientframework/Connection.h>
#include <clientframework/ServiceClient.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>
#include <utils/String16.h>

namespace middleware {

// The service's interface, or null when it is not registered (one look, no waiting).
template <class I>
android::sp<I> lookUp(const char* service) {
    android::sp<android::IServiceManager> sm = android::defaultServiceManager();
    android::sp<android::IBinder> b = sm != nullptr ? sm->checkService(android::String16(service)) : nullptr;
    return android::interface_cast<I>(b);
}

// "Connecting" to such a service is looking its entry up: the shape ConnectionSlot::open asks for.
template <class I>
class EntryLookup : public android::RefBase {
public:
    explicit EntryLookup(const char* service) : mService(service) {}
    template <class Client>
    android::sp<I> connect(const android::sp<Client>&) const {
        return lookUp<I>(mService);
    }

private:
    const char* mService;
};

template <class I>
class ServiceConnection : public android::IBinder::DeathRecipient {
public:
    explicit ServiceConnection(const char* service) : mLookup(new EntryLookup<I>(service)) {}

    // Looks the service up now; false when it is not registered (the next get() tries again).
    bool open() { return get() != nullptr; }

    // The live connection, looked up again when there is none or it died; null when the service
    // is not registered, or after close().
    android::sp<I> get() {
        android::sp<I> c = mSlot.get(mLock);
        if (c != nullptr && clientframework::binderOf(c)->isBinderAlive()) return c;
        android::Mutex::Autolock _o(mOpenLock);  // one look at a time
        if (c != nullptr) mSlot.died(mLock, clientframework::binderOf(c));
        c = mSlot.get(mLock);
        if (c != nullptr) return c;  // another caller made it meanwhile
        {
            android::Mutex::Autolock _l(mLock);
            if (mClosed) return nullptr;
        }
        return mSlot.open(mLock, mLookup, android::sp<ServiceConnection>(this)) ? mSlot.get(mLock) : nullptr;
    }

    // After a call through `c`: true when the service was found dead, so the call did not reach
    // it (its result is the empty reply's); the connection is dropped.
    bool lost(const android::sp<I>& c) {
        if (clientframework::binderOf(c)->isBinderAlive()) return false;
        mSlot.died(mLock, clientframework::binderOf(c));
        return true;
    }

    // Takes the connection out (the caller tells the service) and stops watching it; later
    // calls get no connection.
    android::sp<I> close() {
        android::Mutex::Autolock _o(mOpenLock);
        {
            android::Mutex::Autolock _l(mLock);
            mClosed = true;
        }
        android::sp<I> c = mSlot.get(mLock);
        if (c == nullptr) return nullptr;
        mSlot.died(mLock, clientframework::binderOf(c));
        clientframework::binderOf(c)->unlinkToDeath(this);
        return c;
    }

    // Without a connection the call gives `none`; a call that found the service gone too.
    template <class R, class Call>
    R call(R none, Call&& fn) {
        android::sp<I> c = get();
        if (c == nullptr) return none;
        R r = fn(*c);
        return lost(c) ? none : r;
    }

    void binderDied(const android::wp<android::IBinder>& who) override { mSlot.died(mLock, who); }

private:
    android::Mutex mOpenLock;  // taken before mLock
    android::Mutex mLock;
    bool mClosed = false;
    android::sp<EntryLookup<I>> mLookup;
    clientframework::ConnectionSlot<I> mSlot;
};

}  // namespace middleware
