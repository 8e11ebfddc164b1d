// The callback interface: the events the player service sends to a client.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>

#include <cstdint>

#include "playerimpl/PlayerImplEvents.h"

namespace android {

class IPlayerImplClient : public IInterface {
public:
    DECLARE_META_INTERFACE(PlayerImplClient);

    enum {
        NOTIFY_CALLBACK = 1,
#define PLAYER_EVENT_CODE(code, constant, op, payload) constant = code,
        PLAYER_EVENTS(PLAYER_EVENT_CODE)
#undef PLAYER_EVENT_CODE
#define PLAYER_EVENT_CODE_ONLY(code, constant) constant = code,
        PLAYER_EVENTS_WITHOUT_OPERATION(PLAYER_EVENT_CODE_ONLY)
#undef PLAYER_EVENT_CODE_ONLY
    };

    // Has no transaction: a sender's notify sends nothing.
    virtual void notify(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel* obj) = 0;
#define PLAYER_EVENT_DECLARE(code, constant, op, payload) virtual void op PLAYER_EVENT_PARAMS_##payload = 0;
    PLAYER_EVENTS(PLAYER_EVENT_DECLARE)
#undef PLAYER_EVENT_DECLARE
};

// Decodes each event transaction into one event operation; the facade derives from it.
class BnPlayerImplClient : public BnInterface<IPlayerImplClient> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;
};

// Service side: sends each event synchronously and reads no reply. Record events take the
// record's wire form in obj: for 3 and 5 the whole request (token included), for 4 and 46 the
// record alone (token and ext2 are added).
class BpPlayerImplClient : public BpInterface<IPlayerImplClient> {
public:
    explicit BpPlayerImplClient(const sp<IBinder>& impl);
    void notify(int32_t nEvt, int32_t ext1, int32_t ext2) override;
    void notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel* obj) override;
#define PLAYER_EVENT_DECLARE(code, constant, op, payload) void op PLAYER_EVENT_PARAMS_##payload override;
    PLAYER_EVENTS(PLAYER_EVENT_DECLARE)
#undef PLAYER_EVENT_DECLARE
};

}  // namespace android
