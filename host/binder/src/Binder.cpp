// IBinder defaults, BBinder (local objects and their attached objects), BpRefBase and
// IInterface.
#include <binder/Binder.h>

#include <binder/BpBinder.h>
#include <binder/IInterface.h>
#include <binder/IPCThreadState.h>
#include <binder/Parcel.h>

#include <vector>

#include "Attached.h"
#include "Hot.h"
#include "ObjectTable.h"

namespace android {

// ---- IBinder

IBinder::IBinder() : RefBase() {}
IBinder::~IBinder() {}

sp<IInterface> IBinder::queryLocalInterface(const String16& /*descriptor*/) { return nullptr; }
// Stays false until a subclass overrides it, so asking an object of unknown type is harmless.
bool IBinder::checkSubclass(const void* /*subclassID*/) const { return false; }
// localBinder and remoteBinder answer null here. BBinder overrides the first and BpBinder the
// second, so a non-null answer tells a local object from a proxy without a cast.
BBinder* IBinder::localBinder() { return nullptr; }
BpBinder* IBinder::remoteBinder() { return nullptr; }

// ---- BBinder

class BBinder::Extras {
public:
    struct Entry {
        const void* id;
        void* object;
        void* cleanupCookie;
        IBinder::object_cleanup_func func;
    };
    Mutex mLock;
    std::vector<Entry> mObjects;
};

BBinder::BBinder() : mExtras(nullptr), mExportId(0) {}

// forgetLocal comes first, while the object is still whole, and only then do the cleanup functions
// run, in the order of attachment. Without an earlier attachObject there is nothing to clean.
BBinder::~BBinder() {
    runtime::forgetLocal(this);
    Extras* e = mExtras.load();
    if (e != nullptr) {
        attached::cleanUp(e->mObjects);
        delete e;
    }
}

const String16& BBinder::getInterfaceDescriptor() const {
    // Allocated once and never deleted, so the returned reference stays valid even while statics
    // are destroyed at exit.
    static const String16* const kEmpty = new String16();
    return *kEmpty;
}

bool BBinder::isBinderAlive() const { return true; }
status_t BBinder::pingBinder() { return NO_ERROR; }
status_t BBinder::dump(int /*fd*/, const Vector<String16>& /*args*/) { return NO_ERROR; }

// Rewinds data before the call and reply after it, so that a handler and then a local caller read
// from the start. A ping is answered here and never reaches a subclass's onTransact; other codes
// do, and their status is returned unchanged.
BINDER_HOT status_t BBinder::transact(uint32_t code, const Parcel& data, Parcel* reply,
                                      uint32_t flags) {
    data.setDataPosition(0);
    status_t err;
    switch (code) {
        case PING_TRANSACTION:
            if (reply != nullptr) reply->writeInt32(pingBinder());
            err = NO_ERROR;
            break;
        default:
            err = onTransact(code, data, reply, flags);
            break;
    }
    if (reply != nullptr) reply->setDataPosition(0);
    return err;
}

// The fallback for codes a subclass does not handle. INTERFACE_TRANSACTION writes the descriptor
// that BpBinder::getInterfaceDescriptor reads back on the other side.
status_t BBinder::onTransact(uint32_t code, const Parcel& /*data*/, Parcel* reply,
                             uint32_t /*flags*/) {
    switch (code) {
        case PING_TRANSACTION:
            if (reply != nullptr) reply->writeInt32(pingBinder());
            return NO_ERROR;
        case INTERFACE_TRANSACTION:
            if (reply != nullptr) reply->writeString16(getInterfaceDescriptor());
            return NO_ERROR;
        default:
            return UNKNOWN_TRANSACTION;
    }
}

// A local object lives in the caller's own process, so there is no death to report. Callers that
// may hold either kind check remoteBinder() first, as the service manager's addService does.
status_t BBinder::linkToDeath(const sp<DeathRecipient>& /*recipient*/, void* /*cookie*/,
                              uint32_t /*flags*/) {
    return INVALID_OPERATION;
}

status_t BBinder::unlinkToDeath(const wp<DeathRecipient>& /*recipient*/, void* /*cookie*/,
                                uint32_t /*flags*/, wp<DeathRecipient>* /*outRecipient*/) {
    return INVALID_OPERATION;
}

void BBinder::attachObject(const void* objectID, void* object, void* cleanupCookie,
                           object_cleanup_func func) {
    Extras* e = mExtras.load();
    if (e == nullptr) {
        Extras* fresh = new Extras;
        // Two threads may both find null. The loser's exchange fails and loads the winner's
        // pointer into e, so it deletes its own copy and goes on with the shared one. On success e
        // is still null and takes fresh.
        if (!mExtras.compare_exchange_strong(e, fresh)) delete fresh;
        else e = fresh;
    }
    Mutex::Autolock _l(e->mLock);
    attached::add(&e->mObjects, Extras::Entry{objectID, object, cleanupCookie, func});
}

void* BBinder::findObject(const void* objectID) const {
    Extras* e = mExtras.load();
    if (e == nullptr) return nullptr;
    Mutex::Autolock _l(e->mLock);
    return attached::find(e->mObjects, objectID);
}

// Removes the entry without running its cleanup function; the object is the caller's again. An
// unknown id changes nothing.
void BBinder::detachObject(const void* objectID) {
    Extras* e = mExtras.load();
    if (e == nullptr) return;
    Mutex::Autolock _l(e->mLock);
    attached::remove(&e->mObjects, objectID);
}

BBinder* BBinder::localBinder() { return this; }

// ---- BpRefBase

enum { kRemoteAcquired = 0x00000001 };

// The weak lifetime keeps this object until its last weak reference goes, so its destructor may
// run long after its last strong one. The remote gets a strong reference at once, and a weak one
// through mRefs that is held until the destructor.
BpRefBase::BpRefBase(const sp<IBinder>& o)
    : mRemote(o.get()), mRefs(nullptr), mState(0) {
    extendObjectLifetime(OBJECT_LIFETIME_WEAK);
    if (mRemote != nullptr) {
        mRemote->incStrong(this);
        mRefs = mRemote->createWeak(this);
    }
}

BpRefBase::~BpRefBase() {
    if (mRemote != nullptr) {
        // Once a strong reference has existed, onLastStrongRef has already given the remote's
        // back. Only an object that never had one still owes it here; a second decStrong would
        // unbalance the count.
        if (!(mState.load() & kRemoteAcquired)) mRemote->decStrong(this);
        mRefs->decWeak(this);
    }
}

void BpRefBase::onFirstRef() { mState.fetch_or(kRemoteAcquired); }

void BpRefBase::onLastStrongRef(const void* /*id*/) {
    if (mRemote != nullptr) mRemote->decStrong(this);
}

// Promoting a weak reference after the last strong one went must take the remote's strong
// reference again. If the remote can no longer be revived, the promotion fails as well.
bool BpRefBase::onIncStrongAttempted(uint32_t /*flags*/, const void* /*id*/) {
    return mRemote != nullptr ? mRefs->attemptIncStrong(this) : false;
}

// ---- IInterface

IInterface::IInterface() : RefBase() {}
IInterface::~IInterface() {}

sp<IBinder> IInterface::asBinder() { return onAsBinder(); }

sp<const IBinder> IInterface::asBinder() const {
    return const_cast<IInterface*>(this)->onAsBinder();
}

// Takes null and returns null, which the member versions cannot do since they need an object to be
// called on.
sp<IBinder> IInterface::asBinder(const IInterface* iface) {
    if (iface == nullptr) return nullptr;
    return const_cast<IInterface*>(iface)->onAsBinder();
}

sp<IBinder> IInterface::asBinder(const sp<IInterface>& iface) {
    if (iface == nullptr) return nullptr;
    return iface->onAsBinder();
}

}  // namespace android
