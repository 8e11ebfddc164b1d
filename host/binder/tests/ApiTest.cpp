// The platform's interface pattern compiles and works within one process.
#include <binder/Binder.h>
#include <binder/IInterface.h>
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>
#include <binder_testing/ScopedServiceManager.h>
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>

using namespace android;

namespace {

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
        data.writeInterfaceToken(IEcho::getInterfaceDescriptor());
        data.writeInt32(v);
        remote()->transact(ECHO, data, &reply);
        return reply.readInt32();
    }
};

IMPLEMENT_META_INTERFACE(Echo, "test.IEcho")

class BnEcho : public BnInterface<IEcho> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                        uint32_t flags) override {
        if (code == ECHO) {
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
    sp<IEcho> same = interface_cast<IEcho>(b);
    EXPECT_EQ(same.get(), static_cast<IEcho*>(impl.get()));
    EXPECT_EQ(same->echo(41), 42);
    EXPECT_EQ(String8(b->getInterfaceDescriptor()), String8("test.IEcho"));

    // Through the stub's onTransact, as a proxy would reach it.
    sp<IEcho> viaProxy = new BpEcho(b);
    EXPECT_EQ(viaProxy->echo(1), 2);

    Parcel data, reply;
    data.writeInterfaceToken(String16("other.IFace"));
    EXPECT_EQ(b->transact(IEcho::ECHO, data, &reply), PERMISSION_DENIED);
    EXPECT_EQ(b->transact(0x1234, data, &reply), UNKNOWN_TRANSACTION);
    EXPECT_EQ(b->pingBinder(), NO_ERROR);
}

TEST(BinderApi, ScopedServiceManagerStartsAndStops) {
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    ASSERT_TRUE(sm.ready());
    sm.stop();
    EXPECT_FALSE(sm.ready());
}
