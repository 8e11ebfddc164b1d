// The service entry interface of a client (IFooService, registered in the service manager): one
// operation, connect(client) -> connection, code 1. In namespace android:
//   CF_DECLARE_ENTRY(Foo)                          in the header (IFooService, BpFooService, BnFooService)
//   CF_IMPLEMENT_ENTRY(Foo, "halvo.IFooService")   in one .cpp
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include "clientframework/ServiceClient.h"

#define CF_DECLARE_ENTRY(N)                                                                        \
    class I##N##Service : public IInterface {                                                      \
    public:                                                                                        \
        DECLARE_META_INTERFACE(N##Service);                                                        \
        enum { CONNECT = IBinder::FIRST_CALL_TRANSACTION };                                        \
        virtual sp<I##N> connect(const sp<I##N##Client>& client) = 0;                              \
    };                                                                                             \
    class Bp##N##Service : public BpInterface<I##N##Service> {                                     \
    public:                                                                                        \
        explicit Bp##N##Service(const sp<IBinder>& impl);                                          \
        sp<I##N> connect(const sp<I##N##Client>& client) override;                                 \
    };                                                                                             \
    /* Service side: answers code 1 (token checked); other codes go to the default handler. */    \
    class Bn##N##Service : public BnInterface<I##N##Service> {                                     \
    public:                                                                                        \
        status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override; \
    };

#define CF_IMPLEMENT_ENTRY(N, DESCRIPTOR)                                                          \
    IMPLEMENT_META_INTERFACE(N##Service, DESCRIPTOR);                                              \
    Bp##N##Service::Bp##N##Service(const sp<IBinder>& impl) : BpInterface<I##N##Service>(impl) {}  \
    sp<I##N> Bp##N##Service::connect(const sp<I##N##Client>& client) {                             \
        Parcel data, reply;                                                                        \
        data.writeInterfaceToken(I##N##Service::descriptor);                                       \
        data.writeStrongBinder(::clientframework::binderOf(client));                               \
        remote()->transact(CONNECT, data, &reply, 0);                                              \
        return I##N::asInterface(reply.readStrongBinder());                                        \
    }                                                                                              \
    status_t Bn##N##Service::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) { \
        if (code != CONNECT) return BBinder::onTransact(code, data, reply, flags);                 \
        if (!data.checkInterface(this)) return PERMISSION_DENIED;                                  \
        sp<I##N##Client> client = I##N##Client::asInterface(data.readStrongBinder());              \
        sp<I##N> connection = connect(client);                                                     \
        reply->writeStrongBinder(::clientframework::binderOf(connection));                         \
        return NO_ERROR;                                                                           \
    }
