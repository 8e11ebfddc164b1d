// The platform's interface pattern compiles and works within one process.
#include <binder/Binder.h>
#include <binder/BpBinder.h>
#include <binder/IInterface.h>
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>
#include <binder_testing/ScopedServiceManager.h>
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>

#include <functional>
#include <vector>

using namespace android;

namespace {

// The contract both sides share: the proxy sends the code and descriptor declared here, and the
// stub checks them.
class IEcho : public IInterface {
public:
    DECLARE_META_INTERFACE(Echo)
    virtual int32_t echo(int32_t v) = 0;
    enum { ECHO = IBinder::FIRST_CALL_TRANSACTION };
};

class BpEcho : public BpInterface<IEcho> {
public:
    explicit BpEcho(const sp<IBinder>& impl) : BpInterface<IEcho>(impl) {}
    int32_t echo(int32_t v) override {
        Parcel data, reply;
        // The token goes first because the stub checks it before it reads the argument; the write
        // order here must match the read order in onTransact.
        data.writeInterfaceToken(IEcho::getInterfaceDescriptor());
        data.writeInt32(v);
        remote()->transact(ECHO, data, &reply);
        return reply.readInt32();
    }
};

// Stands after BpEcho because the asInterface it defines constructs one when a binder has no local
// implementation.
IMPLEMENT_META_INTERFACE(Echo, "test.IEcho")

class BnEcho : public BnInterface<IEcho> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                        uint32_t flags) override {
        if (code == ECHO) {
            // Returns PERMISSION_DENIED from onTransact on a foreign token, so echo() does not
            // run.
            CHECK_INTERFACE(IEcho, data, reply);
            reply->writeInt32(echo(data.readInt32()));
            return NO_ERROR;
        }
        return BBinder::onTransact(code, data, reply, flags);
    }
};

class Echo : public BnEcho {
public:
    int32_t echo(int32_t v) override { return v + 1; }
};

}  // namespace

TEST(BinderApi, LocalInterfaceRoundTrip) {
    sp<Echo> impl = new Echo;
    sp<IBinder> b = impl;
    // The binder lives in this process, so the cast finds the implementation itself and echo(41)
    // below is a plain virtual call without parcels.
    sp<IEcho> same = interface_cast<IEcho>(b);
    EXPECT_EQ(same.get(), static_cast<IEcho*>(impl.get()));
    EXPECT_EQ(same->echo(41), 42);
    EXPECT_EQ(String8(b->getInterfaceDescriptor()), String8("test.IEcho"));

    // Through the stub's onTransact, as a proxy would reach it.
    sp<IEcho> viaProxy = new BpEcho(b);
    // The 1 is written to a parcel, BnEcho reads it, and Echo's 2 comes back in the reply.
    EXPECT_EQ(viaProxy->echo(1), 2);

    Parcel data, reply;
    data.writeInterfaceToken(String16("other.IFace"));
    EXPECT_EQ(b->transact(IEcho::ECHO, data, &reply), PERMISSION_DENIED);
    // The foreign token does not matter here: the stub checks it only for ECHO, and other codes go
    // to BBinder.
    EXPECT_EQ(b->transact(0x1234, data, &reply), UNKNOWN_TRANSACTION);
    EXPECT_EQ(b->pingBinder(), NO_ERROR);
}

TEST(BinderApi, ScopedServiceManagerStartsAndStops) {
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    ASSERT_TRUE(sm.ready());
    sm.stop();
    // stop() also cleared the pid, so the destructor's second stop() kills nothing.
    EXPECT_FALSE(sm.ready());
}

TEST(BinderApi, AttachedObjectsKeepTheFirstAndAreCleanedUpOnce) {
    struct Cleanups {
        std::vector<std::pair<const void*, void*>> seen;
        // Static, to serve as a plain function pointer; the cookie brings back the Cleanups to
        // write to.
        static void record(const void* id, void* object, void* cookie) {
            static_cast<Cleanups*>(cookie)->seen.push_back({id, object});
        }
    };
    int idA = 0, idB = 0, first = 0, second = 0;
    // A local object, and a proxy of a handle this process does not have.
    const std::function<sp<IBinder>()> makers[] = {[] { return sp<IBinder>(new BBinder); },
                                                   [] { return sp<IBinder>(new BpBinder(9999)); }};
    for (const auto& make : makers) {
        // Outlives the inner block, since the cleanup writes to it when the last reference to the
        // binder goes.
        Cleanups done;
        {
            sp<IBinder> b = make();
            EXPECT_EQ(b->findObject(&idA), nullptr);
            b->attachObject(&idA, &first, &done, Cleanups::record);
            // The id is taken, so this attach changes nothing and its cleanup is not kept.
            b->attachObject(&idA, &second, &done, Cleanups::record);
            EXPECT_EQ(b->findObject(&idA), &first);
            b->attachObject(&idB, &second, &done, Cleanups::record);
            // Detaching drops the entry without running its cleanup, hence the empty list below.
            b->detachObject(&idB);
            EXPECT_EQ(b->findObject(&idB), nullptr);
            EXPECT_TRUE(done.seen.empty());
        }
        // Of three attaches only the first leaves a cleanup: one was refused, one detached.
        ASSERT_EQ(done.seen.size(), 1u);
        EXPECT_EQ(done.seen[0].first, &idA);
        EXPECT_EQ(done.seen[0].second, &first);
    }
}
