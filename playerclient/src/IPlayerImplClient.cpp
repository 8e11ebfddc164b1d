#include "playerimpl/IPlayerImplClient.h"

#include <android/log.h>
#include <clientframework/ServiceClient.h>

#include <cstdio>

namespace android {

IMPLEMENT_META_INTERFACE(PlayerImplClient, "halvo.IPlayerImplClient");

namespace {

constexpr const char* kTag = "IPlayerImplClient";

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// What the stub prints for a code before anything else; null for most codes.
const char* received(uint32_t code) {
    switch (code) {
#define PLAYER_NOTED_PAIR(code, constant)
#define PLAYER_NOTED_VALUE(code, constant)
#define PLAYER_NOTED_RECORD(code, constant)
#define PLAYER_NOTED_RECORD2(code, constant)
#define PLAYER_NOTED_NOTED(code, constant) \
    case code:                             \
        return "Receive " #constant;
#define PLAYER_NOTED(code, constant, op, payload) PLAYER_NOTED_##payload(code, constant)
        PLAYER_EVENTS(PLAYER_NOTED)
        default:
            return nullptr;
    }
}

}  // namespace

// Event delivery by payload; `data` stands after the token.
#define PLAYER_DELIVER_PAIR(op)                  \
    {                                            \
        const int32_t ext1 = data.readInt32();   \
        const int32_t ext2 = data.readInt32();   \
        op(ext1, ext2);                          \
    }
#define PLAYER_DELIVER_VALUE(op) PLAYER_DELIVER_PAIR(op)
#define PLAYER_DELIVER_NOTED(op) PLAYER_DELIVER_PAIR(op)
// The listener reads the record from the request itself.
#define PLAYER_DELIVER_RECORD(op) op(0, 0, data);
#define PLAYER_DELIVER_RECORD2(op) op(0, 0, data);

status_t BnPlayerImplClient::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    if (const char* text = received(code)) say(text);
    switch (code) {
        case NOTIFY_CALLBACK:
            return clientframework::receiveEvent(this, data, [&](int32_t nEvt, int32_t ext1, int32_t ext2) {
                Parcel rest;
                if (data.dataAvail() > 0) {
                    rest.appendFrom(&data, data.dataPosition(), data.dataAvail());
                    rest.setDataPosition(0);
                }
                notifyCB(nEvt, ext1, ext2, &rest);
            });
#define PLAYER_EVENT_STUB(code, constant, op, payload)            \
    case code:                                                    \
        if (!data.checkInterface(this)) return PERMISSION_DENIED; \
        PLAYER_DELIVER_##payload(op) return NO_ERROR;
        PLAYER_EVENTS(PLAYER_EVENT_STUB)
#undef PLAYER_EVENT_STUB
        default:
            clientframework::logUnknownCode(kTag, code);
            return BBinder::onTransact(code, data, reply, flags);
    }
}

BpPlayerImplClient::BpPlayerImplClient(const sp<IBinder>& impl) : BpInterface<IPlayerImplClient>(impl) {}

void BpPlayerImplClient::notify(int32_t, int32_t, int32_t) {}

void BpPlayerImplClient::notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel* obj) {
    say("Send NOTIFY_CALLBACK");
    __android_log_print(ANDROID_LOG_ERROR, kTag, "Send NOTIFY_CALLBACK\n");
    clientframework::sendEvent(remote(), IPlayerImplClient::descriptor, NOTIFY_CALLBACK, nEvt, ext1, ext2, obj);
}

// Sending by payload.
#define PLAYER_SEND_PAIR(code, constant, op)                          \
    void BpPlayerImplClient::op(int32_t ext1, int32_t ext2) {         \
        Parcel data, reply;                                           \
        data.writeInterfaceToken(IPlayerImplClient::descriptor);      \
        data.writeInt32(ext1);                                        \
        data.writeInt32(ext2);                                        \
        remote()->transact(code, data, &reply, 0);                    \
    }
// The value itself travels in ext1 (never an address: it would not fit on 64-bit hosts).
#define PLAYER_SEND_VALUE(code, constant, op) PLAYER_SEND_PAIR(code, constant, op)
#define PLAYER_SEND_NOTED(code, constant, op)                         \
    void BpPlayerImplClient::op(int32_t ext1, int32_t ext2) {         \
        say("Send " #constant);                                       \
        Parcel data, reply;                                           \
        data.writeInterfaceToken(IPlayerImplClient::descriptor);      \
        data.writeInt32(ext1);                                        \
        data.writeInt32(ext2);                                        \
        remote()->transact(code, data, &reply, 0);                    \
    }
#define PLAYER_SEND_RECORD(code, constant, op)                                        \
    void BpPlayerImplClient::op(int32_t, int32_t, const Parcel& obj) {                \
        Parcel reply;                                                                 \
        remote()->transact(code, obj, &reply, 0);                                     \
    }
#define PLAYER_SEND_RECORD2(code, constant, op)                                       \
    void BpPlayerImplClient::op(int32_t, int32_t ext2, const Parcel& obj) {           \
        Parcel data, reply;                                                           \
        data.writeInterfaceToken(IPlayerImplClient::descriptor);                      \
        if (obj.dataSize() > 0) data.appendFrom(&obj, 0, obj.dataSize());             \
        data.writeInt32(ext2);                                                        \
        remote()->transact(code, data, &reply, 0);                                    \
    }
#define PLAYER_SEND(code, constant, op, payload) PLAYER_SEND_##payload(code, constant, op)
PLAYER_EVENTS(PLAYER_SEND)
#undef PLAYER_SEND

}  // namespace android

namespace {
#define PLAYER_COUNT(...) +1
static_assert(1 PLAYER_EVENTS(PLAYER_COUNT) == 57, "NOTIFY_CALLBACK and 56 events");
#undef PLAYER_COUNT
}  // namespace
