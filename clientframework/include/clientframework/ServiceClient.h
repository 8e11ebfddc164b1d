// What every service client does the same way: find the service, dispatch callback
// transactions, hand events to the application's listener.
#pragma once

#include <binder/Binder.h>
#include <binder/IBinder.h>
#include <binder/IInterface.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <utils/Errors.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>
#include <utils/String16.h>

#include <cstdint>

namespace clientframework {

// The binder behind an interface pointer (null for null).
template <class I>
android::sp<android::IBinder> binderOf(const android::sp<I>& iface) {
    return iface != nullptr ? android::IInterface::asBinder(iface) : nullptr;
}

// Watches a connection just made. False when it died before it could be watched: it gets no
// notice then, so it must not be kept. (A service in this process cannot die: its link is
// refused and that is fine.)
template <class I>
bool watchConnection(const android::sp<I>& connection,
                     const android::sp<android::IBinder::DeathRecipient>& recipient) {
    return binderOf(connection)->linkToDeath(recipient) != android::DEAD_OBJECT;
}

// Ends a connection: disconnect (code 1), then stop watching it.
template <class I>
void endConnection(const android::sp<I>& connection,
                   const android::wp<android::IBinder::DeathRecipient>& recipient) {
    connection->disconnect();
    binderOf(connection)->unlinkToDeath(recipient);
}

// A death notice about `who` concerns this connection.
template <class I>
bool isBinderOf(const android::sp<I>& connection, const android::wp<android::IBinder>& who) {
    return connection != nullptr && binderOf(connection).get() == who.unsafe_get();
}

// How one service is found and named in the log.
struct ServiceNames {
    const char* service;      // name in the service manager, "halvo.TvManager"
    const char* tag;          // log tag of the facade
    const char* notPublished; // warning between tries
    const char* cantGet;      // error when every try failed
};

// Asks the service manager up to three times, 0.5 s apart; null when all failed.
android::sp<android::IBinder> findService(const ServiceNames& names);
void logCantGet(const ServiceNames& names);

// The lookup of a facade: a cached entry is returned at once; otherwise the service is looked up,
// its death linked to the notifier (made once, on the first success) and the entry cached. An
// entry already dead when linked is not kept: no notice would ever clear it, so the next call
// looks up again. The caller holds the facade's lock.
template <class IService, class Notifier>
const android::sp<IService>& lookupService(const ServiceNames& names, android::sp<IService>& cache,
                                           android::sp<Notifier>& notifier) {
    if (cache != nullptr) return cache;
    android::sp<android::IBinder> binder = findService(names);
    if (binder != nullptr) {
        if (notifier == nullptr) notifier = new Notifier();
        if (binder->linkToDeath(notifier) != android::DEAD_OBJECT) cache = IService::asInterface(binder);
    }
    if (cache == nullptr) logCantGet(names);
    return cache;
}

// A callback code without an event: logged under the callback stub's tag; the stub then leaves
// the transaction to BBinder::onTransact.
void logUnknownCode(const char* tag, uint32_t code);

// Event relay: the listener is copied under the lock and called after it is released, so a
// listener may call back into the facade.
template <class Listener, class Call>
void relay(android::Mutex& lock, const android::sp<Listener>& member, Call&& call) {
    android::sp<Listener> listener;
    {
        android::Mutex::Autolock _l(lock);
        listener = member;
    }
    if (listener != nullptr) call(*listener);
}

// A copy of a connection pointer taken under the lock, so a death notice clearing the member
// cannot release the connection during a call.
template <class T>
android::sp<T> copyUnder(android::Mutex& lock, const android::sp<T>& member) {
    android::Mutex::Autolock _l(lock);
    return member;
}

// The event form every service uses towards its clients: token, nEvt, ext1, ext2, then the bytes
// of `extra` if any; sent synchronously, the reply is not read.
inline void sendEvent(const android::sp<android::IBinder>& remote, const android::String16& descriptor,
                      uint32_t code, int32_t nEvt, int32_t ext1, int32_t ext2,
                      const android::Parcel* extra = nullptr) {
    android::Parcel data, reply;
    data.writeInterfaceToken(descriptor);
    data.writeInt32(nEvt);
    data.writeInt32(ext1);
    data.writeInt32(ext2);
    if (extra != nullptr && extra->dataSize() > 0) data.appendFrom(extra, 0, extra->dataSize());
    remote->transact(code, data, &reply, 0);
}

// The stub's side of sendEvent: the token checked against `self`, then nEvt, ext1, ext2 handed to
// `deliver`; what follows them stays unread in `data`.
template <class Deliver>
android::status_t receiveEvent(android::IBinder* self, const android::Parcel& data, Deliver&& deliver) {
    if (!data.checkInterface(self)) return android::PERMISSION_DENIED;
    const int32_t nEvt = data.readInt32();
    const int32_t ext1 = data.readInt32();
    const int32_t ext2 = data.readInt32();
    deliver(nEvt, ext1, ext2);
    return android::NO_ERROR;
}

// One stub case per row of an event table E(code, constant, operation, slot), inside a member
// of the stub.
#define CF_EVENT_STUB_CASE(code, constant, op, slot)                                                             \
    case code:                                                                                                \
        return ::clientframework::receiveEvent(this, data, [this](int32_t nEvt, int32_t ext1, int32_t ext2) { \
            op(nEvt, ext1, ext2);                                                                             \
        });

}  // namespace clientframework
