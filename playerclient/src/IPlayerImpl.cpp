#include "playerimpl/IPlayerImpl.h"

#include <tuple>
#include <utility>

namespace android {

IMPLEMENT_META_INTERFACE(PlayerImpl, "halvo.IPlayerImpl");

BpPlayerImpl::BpPlayerImpl(const sp<IBinder>& impl) : BpInterface<IPlayerImpl>(impl) {}

#define PLAYER_PROXY(code, constant, name, shape, params, args, none, flags, facade)              \
    PLAYER_RESULT(code) BpPlayerImpl::name params {                                                 \
        return PLAYER_SHAPE(code)::call(remote(), IPlayerImpl::descriptor, code, PLAYER_FLAGS_##flags, \
                                        std::forward_as_tuple args);                                \
    }
PLAYER_METHODS(PLAYER_PROXY)
#undef PLAYER_PROXY

status_t BnPlayerImpl::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    switch (code) {
#define PLAYER_STUB(code, constant, name, shape, params, args, none, flags, facade)                \
    case code:                                                                                     \
        if (!data.checkInterface(this)) return PERMISSION_DENIED;                                  \
        return PLAYER_SHAPE(code)::serve(                                                          \
            data, reply,                                                                           \
            [this](auto&&... a) -> decltype(auto) { return this->name(std::forward<decltype(a)>(a)...); }, \
            [this](const std::string& s) { onCall(code, #name, s); });
        PLAYER_METHODS(PLAYER_STUB)
#undef PLAYER_STUB
        default:
            return BBinder::onTransact(code, data, reply, flags);
    }
}

void BnPlayerImpl::onCall(uint32_t, const char*, const std::string&) {}

}  // namespace android

namespace {
#define PLAYER_COUNT(...) +1
static_assert(0 PLAYER_METHODS(PLAYER_COUNT) == 149, "disconnect and the 148 player operations");
static_assert(0 PLAYER_CODES_WITHOUT_METHOD(PLAYER_COUNT) == 11, "codes without an operation");
#undef PLAYER_COUNT
}  // namespace
