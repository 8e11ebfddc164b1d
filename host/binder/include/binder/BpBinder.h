// A proxy for a binder object that lives in another process.
#ifndef ANDROID_BPBINDER_H
#define ANDROID_BPBINDER_H

#include <atomic>
#include <vector>

#include <binder/IBinder.h>

#include <utils/Mutex.h>

namespace android {

class BpBinder : public IBinder {
public:
    // `handle` is this process's handle of the object (0: the context object, the service
    // manager); proxies are made by ProcessState, one per remote object.
    explicit BpBinder(int32_t handle);

    inline int32_t handle() const { return mHandle; }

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

    virtual BpBinder* remoteBinder();

    // Delivers binderDied to every linked recipient, once; called when the owner is gone.
    void sendObituary();

protected:
    virtual ~BpBinder();
    virtual void onFirstRef();
    virtual void onLastStrongRef(const void* id);
    virtual bool onIncStrongAttempted(uint32_t flags, const void* id);

private:
    BpBinder(const BpBinder& o);
    BpBinder& operator=(const BpBinder& o);

    // The runtime's internals (host/binder/src).
    friend class BinderRuntime;

    struct Obituary {
        wp<DeathRecipient> recipient;
        void* cookie;
        uint32_t flags;
    };

    struct ObjectEntry {
        const void* id;
        void* object;
        void* cleanupCookie;
        object_cleanup_func func;
    };

    const int32_t mHandle;
    mutable Mutex mLock;
    std::atomic<bool> mAlive;  // written under mLock; a call reads it without
    bool mObitsSent;
    mutable bool mDescriptorFetched = false;
    std::vector<Obituary> mObituaries;
    std::vector<ObjectEntry> mObjects;
    mutable String16 mDescriptorCache;
};

}  // namespace android

#endif  // ANDROID_BPBINDER_H
