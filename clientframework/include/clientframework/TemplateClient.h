// A callback interface whose one event is PostEvent_Template(nEvt, ext1, ext2), code 1 (the scan
// and channel managers): IFooClient, its stub BnFooClient (the facade's base) and its proxy
// BpFooClient (the service's sender). In namespace android:
//   CF_DECLARE_TEMPLATE_CLIENT(Foo)                                  in the header
//   CF_IMPLEMENT_TEMPLATE_CLIENT(Foo, "halvo.IFooClient", SAY)       in one .cpp
// SAY(line) runs with "Receive EVENT_NOTIFY_TEMPLATE" before the stub's token check and with
// "Send EVENT_NOTIFY_TEMPLATE" before the proxy's transaction; CF_SAY_NOTHING says nothing.
// Other codes are logged under the stub's tag "IFooClient" and left to the default handler.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <cstdint>

#include "clientframework/ServiceClient.h"

#define CF_SAY_NOTHING(line)

#define CF_DECLARE_TEMPLATE_CLIENT(N)                                                              \
    class I##N##Client : public IInterface {                                                       \
    public:                                                                                        \
        DECLARE_META_INTERFACE(N##Client);                                                         \
        enum { EVENT_NOTIFY_TEMPLATE = IBinder::FIRST_CALL_TRANSACTION };                          \
        virtual void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;            \
    };                                                                                             \
    class Bn##N##Client : public BnInterface<I##N##Client> {                                       \
    public:                                                                                        \
        status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override; \
    };                                                                                             \
    /* Service side: sends the event synchronously and reads no reply. */                         \
    class Bp##N##Client : public BpInterface<I##N##Client> {                                       \
    public:                                                                                        \
        explicit Bp##N##Client(const sp<IBinder>& impl);                                           \
        void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override;                \
    };

#define CF_IMPLEMENT_TEMPLATE_CLIENT(N, DESCRIPTOR, SAY)                                           \
    IMPLEMENT_META_INTERFACE(N##Client, DESCRIPTOR);                                               \
    status_t Bn##N##Client::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) { \
        if (code != EVENT_NOTIFY_TEMPLATE) {                                                       \
            ::clientframework::logUnknownCode("I" #N "Client", code);                              \
            return BBinder::onTransact(code, data, reply, flags);                                  \
        }                                                                                          \
        SAY("Receive EVENT_NOTIFY_TEMPLATE");                                                      \
        return ::clientframework::receiveEvent(this, data, [this](int32_t nEvt, int32_t ext1, int32_t ext2) { \
            PostEvent_Template(nEvt, ext1, ext2);                                                  \
        });                                                                                        \
    }                                                                                              \
    Bp##N##Client::Bp##N##Client(const sp<IBinder>& impl) : BpInterface<I##N##Client>(impl) {}     \
    void Bp##N##Client::PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) {             \
        SAY("Send EVENT_NOTIFY_TEMPLATE");                                                         \
        ::clientframework::sendEvent(remote(), I##N##Client::descriptor, EVENT_NOTIFY_TEMPLATE, nEvt, ext1, ext2); \
    }
