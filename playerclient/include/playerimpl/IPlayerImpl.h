// One client's connection with the player service.
#pragma once

#include <binder/IInterface.h>
#include <binder/Parcel.h>
#include <utils/String8.h>

#include <cstdint>
#include <string>

#include "playerimpl/PlayerImplMethods.h"
#include "playerimpl/PlayerImplType.h"

namespace android {

class IPlayerImpl : public IInterface {
public:
    DECLARE_META_INTERFACE(PlayerImpl);

    // Transaction codes 1 to 160; eleven of them carry no method.
    enum {
#define PLAYER_CODE(code, constant, ...) constant = code,
        PLAYER_METHODS(PLAYER_CODE)
#undef PLAYER_CODE
#define PLAYER_CODE_ONLY(code, constant) constant = code,
        PLAYER_CODES_WITHOUT_METHOD(PLAYER_CODE_ONLY)
#undef PLAYER_CODE_ONLY
    };

#define PLAYER_DECLARE(code, constant, name, shape, params, args, none, flags, facade) \
    virtual PLAYER_RESULT(code) name params = 0;
    PLAYER_METHODS(PLAYER_DECLARE)
#undef PLAYER_DECLARE
};

class BpPlayerImpl : public BpInterface<IPlayerImpl> {
public:
    explicit BpPlayerImpl(const sp<IBinder>& impl);

#define PLAYER_DECLARE(code, constant, name, shape, params, args, none, flags, facade) \
    PLAYER_RESULT(code) name params override;
    PLAYER_METHODS(PLAYER_DECLARE)
#undef PLAYER_DECLARE
};

// Service side: a service derives its connection object from it and implements the operations.
class BnPlayerImpl : public BnInterface<IPlayerImpl> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;

protected:
    // Each handled call, with the arguments the request carried in readable form; services that
    // journal their calls override it.
    virtual void onCall(uint32_t code, const char* name, const std::string& arguments);
};

}  // namespace android
