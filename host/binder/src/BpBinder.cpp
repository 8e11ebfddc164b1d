// BpBinder, the proxy of another process's object: calls, death notices, attached objects.
#include <binder/BpBinder.h>

#include <binder/IPCThreadState.h>
#include <binder/Parcel.h>

#include "Attached.h"
#include "Hot.h"
#include "ObjectTable.h"

namespace android {

// A proxy starts alive, and mAlive only ever goes to false: in sendObituary, or in
// BinderRuntime::markDead, which sends no notices. That is why mObitsSent is kept separately.
BpBinder::BpBinder(int32_t handle) : mHandle(handle), mAlive(true), mObitsSent(false) {}

// The death links live in this object and go with it unsent: a recipient hears of a death only
// while somebody keeps the proxy.
BpBinder::~BpBinder() {
    runtime::proxyGone(this);
    attached::cleanUp(mObjects);
}

// Asks the remote once and caches the answer. The lock is not held during the call, so two threads
// may both ask; the first to return fills the cache. It is never rewritten, so the returned
// reference stays good for the proxy's life. A failed call caches nothing, and the next one asks
// again.
const String16& BpBinder::getInterfaceDescriptor() const {
    {
        Mutex::Autolock _l(mLock);
        if (mDescriptorFetched) return mDescriptorCache;
    }
    Parcel data, reply;
    if (const_cast<BpBinder*>(this)->transact(INTERFACE_TRANSACTION, data, &reply) == NO_ERROR) {
        const String16 res(reply.readString16());
        Mutex::Autolock _l(mLock);
        if (!mDescriptorFetched) {
            mDescriptorCache = res;
            mDescriptorFetched = true;
        }
        return mDescriptorCache;
    }
    static const String16* const kEmpty = new String16();
    return *kEmpty;
}

bool BpBinder::isBinderAlive() const {
    {
        Mutex::Autolock _l(mLock);
        if (!mAlive) return false;
    }
    // Asked after mLock is released. The flag alone may still say alive when the runtime already
    // knows better.
    return runtime::handleAlive(mHandle);
}

status_t BpBinder::pingBinder() {
    Parcel data, reply;
    return transact(PING_TRANSACTION, data, &reply);
}

status_t BpBinder::dump(int fd, const Vector<String16>& args) {
    Parcel send, reply;
    send.writeInt32(fd);  // descriptors do not travel on this transport; the number only
    send.writeInt32(static_cast<int32_t>(args.size()));
    for (size_t i = 0; i < args.size(); i++) send.writeString16(args[i]);
    return transact(DUMP_TRANSACTION, send, &reply);
}

BINDER_HOT status_t BpBinder::transact(uint32_t code, const Parcel& data, Parcel* reply,
                                       uint32_t flags) {
    // Read without mLock to keep calls cheap. A known death ends the call here, and the reply is
    // emptied so that no older contents are taken for an answer.
    if (!mAlive.load()) {
        if (reply != nullptr) reply->freeData();
        return DEAD_OBJECT;
    }
    return IPCThreadState::self()->transact(mHandle, code, data, reply, flags);
}

status_t BpBinder::linkToDeath(const sp<DeathRecipient>& recipient, void* cookie,
                               uint32_t flags) {
    if (recipient == nullptr) return BAD_VALUE;
    // Done before locking because isBinderAlive takes mLock itself. Handle 0 is exempt from this
    // check, but not from the one below.
    if (!isBinderAlive() && mHandle != 0) return DEAD_OBJECT;
    Mutex::Autolock _l(mLock);
    // Checked again under the lock, since the death may have come in between. An entry added after
    // sendObituary swapped the list out would never be notified.
    if (!mAlive || mObitsSent) return DEAD_OBJECT;
    mObituaries.push_back(Obituary{recipient, cookie, flags});
    return NO_ERROR;
}

status_t BpBinder::unlinkToDeath(const wp<DeathRecipient>& recipient, void* cookie,
                                 uint32_t flags, wp<DeathRecipient>* outRecipient) {
    Mutex::Autolock _l(mLock);
    if (mObitsSent) return DEAD_OBJECT;
    for (auto it = mObituaries.begin(); it != mObituaries.end(); ++it) {
        // A given recipient is matched without regard to the cookie; the cookie counts only when
        // recipient is null. Flags must agree in both cases. One entry goes per call, so a
        // recipient linked twice must be unlinked twice.
        if ((it->recipient == recipient || (recipient == nullptr && it->cookie == cookie)) &&
            it->flags == flags) {
            if (outRecipient != nullptr) *outRecipient = it->recipient;
            mObituaries.erase(it);
            return NO_ERROR;
        }
    }
    return NAME_NOT_FOUND;
}

void BpBinder::sendObituary() {
    std::vector<Obituary> obits;
    {
        Mutex::Autolock _l(mLock);
        mAlive = false;
        // Tests mObitsSent and not mAlive, because markDead may have cleared mAlive already while
        // the notices are still due. A second call sends nothing.
        if (mObitsSent) return;
        mObitsSent = true;
        obits.swap(mObituaries);
    }
    // The recipients run without mLock, so binderDied may call back into this proxy; unlinkToDeath
    // then answers DEAD_OBJECT. Recipients are held weakly, and one that is already gone is
    // skipped.
    const wp<IBinder> who(this);
    for (const Obituary& o : obits) {
        sp<DeathRecipient> r = o.recipient.promote();
        if (r != nullptr) r->binderDied(who);
    }
}

// Unlike BBinder, the table is a plain member under mLock. A second attach under a taken id leaves
// the first entry in place.
void BpBinder::attachObject(const void* objectID, void* object, void* cleanupCookie,
                            object_cleanup_func func) {
    Mutex::Autolock _l(mLock);
    attached::add(&mObjects, ObjectEntry{objectID, object, cleanupCookie, func});
}

void* BpBinder::findObject(const void* objectID) const {
    Mutex::Autolock _l(mLock);
    return attached::find(mObjects, objectID);
}

void BpBinder::detachObject(const void* objectID) {
    Mutex::Autolock _l(mLock);
    attached::remove(&mObjects, objectID);
}

BpBinder* BpBinder::remoteBinder() { return this; }

void BpBinder::onFirstRef() {}
void BpBinder::onLastStrongRef(const void* /*id*/) {}
bool BpBinder::onIncStrongAttempted(uint32_t /*flags*/, const void* /*id*/) { return false; }

}  // namespace android
