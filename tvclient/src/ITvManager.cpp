#include "tvmanager/ITvManager.h"

#include <tuple>
#include <utility>

namespace android {

IMPLEMENT_META_INTERFACE(TvManager, "halvo.ITvManager");

BpTvManager::BpTvManager(const sp<IBinder>& impl) : BpInterface<ITvManager>(impl) {}

#define TVMANAGER_PROXY(code, constant, name, shape, params, args, none, flags, facade)           \
    TVMANAGER_RESULT(code) BpTvManager::name params {                                              \
        return TVMANAGER_SHAPE(code)::call(remote(), ITvManager::descriptor, code,                \
                                            TVMANAGER_FLAGS_##flags, std::forward_as_tuple args);  \
    }
TVMANAGER_METHODS(TVMANAGER_PROXY)
#undef TVMANAGER_PROXY

status_t BnTvManager::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    switch (code) {
#define TVMANAGER_STUB(code, constant, name, shape, params, args, none, flags, facade)             \
    case code:                                                                                     \
        if (!data.checkInterface(this)) return PERMISSION_DENIED;                                  \
        return TVMANAGER_SHAPE(code)::serve(                                                      \
            data, reply,                                                                           \
            [this](auto&&... a) -> decltype(auto) { return this->name(std::forward<decltype(a)>(a)...); }, \
            [this](const std::string& s) { onCall(code, #name, s); });
        TVMANAGER_METHODS(TVMANAGER_STUB)
#undef TVMANAGER_STUB
        default:
            return BBinder::onTransact(code, data, reply, flags);
    }
}

void BnTvManager::onCall(uint32_t, const char*, const std::string&) {}

}  // namespace android
