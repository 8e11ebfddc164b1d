// BBinder, the base of every local binder object, and BpRefBase, the base of interface proxies.
#ifndef ANDROID_BINDER_H
#define ANDROID_BINDER_H

#include <atomic>

#include <binder/IBinder.h>

namespace android {

class BBinder : public IBinder {
public:
    BBinder();

    virtual const String16& getInterfaceDescriptor() const;
    virtual bool isBinderAlive() const;
    virtual status_t pingBinder();
    virtual status_t dump(int fd, const Vector<String16>& args);

    virtual status_t transact(uint32_t code, const Parcel& data, Parcel* reply,
                              uint32_t flags = 0);

    virtual status_t linkToDeath(const sp<DeathRecipient>& recipient, void* cookie = nullptr,
                                 uint32_t flags = 0);
    virtual status_t unlinkToDeath(const wp<DeathRecipient>& recipient, void* cookie = nullptr,
                                   uint32_t flags = 0,
                                   wp<DeathRecipient>* outRecipient = nullptr);

    virtual void attachObject(const void* objectID, void* object, void* cleanupCookie,
                              object_cleanup_func func);
    virtual void* findObject(const void* objectID) const;
    virtual void detachObject(const void* objectID);

    virtual BBinder* localBinder();

protected:
    virtual ~BBinder();

    // Default: PING_TRANSACTION and INTERFACE_TRANSACTION (the descriptor as String16);
    // anything else is UNKNOWN_TRANSACTION.
    virtual status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                                uint32_t flags = 0);

private:
    BBinder(const BBinder& o);
    BBinder& operator=(const BBinder& o);

    // The runtime's internals (host/binder/src).
    friend class BinderRuntime;

    class Extras;
    std::atomic<Extras*> mExtras;
    // Id under which other processes know this object; 0 until it is first written to a parcel.
    std::atomic<uint64_t> mExportId;
};

class BpRefBase : public virtual RefBase {
protected:
    explicit BpRefBase(const sp<IBinder>& o);
    virtual ~BpRefBase();
    virtual void onFirstRef();
    virtual void onLastStrongRef(const void* id);
    virtual bool onIncStrongAttempted(uint32_t flags, const void* id);

    inline IBinder* remote() { return mRemote; }
    inline IBinder* remote() const { return mRemote; }

private:
    BpRefBase(const BpRefBase& o);
    BpRefBase& operator=(const BpRefBase& o);

    IBinder* const mRemote;
    RefBase::weakref_type* mRefs;
    std::atomic<int32_t> mState;
};

}  // namespace android

#endif  // ANDROID_BINDER_H
