#include "channelmanager/IChannelManager.h"

#include <tuple>
#include <utility>

namespace android {

IMPLEMENT_META_INTERFACE(ChannelManager, "halvo.IChannelManager");

BpChannelManager::BpChannelManager(const sp<IBinder>& impl) : BpInterface<IChannelManager>(impl) {}

// A NO_TRANSACTION row's proxy sends nothing and leaves its outputs alone.
#define CHANNELMANAGER_PROXY_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CHANNELMANAGER_PROXY_##facade(X, code, constant, name, shape, params, args, none, flags)
#define CHANNELMANAGER_PROXY_FORWARD(X, code, constant, name, shape, params, args, none, flags) \
    CF_PROXY_ROW(X, code, constant, name, shape, params, args, none, flags)
#define CHANNELMANAGER_PROXY_OWN CHANNELMANAGER_PROXY_FORWARD
#define CHANNELMANAGER_PROXY_NOT_IMPLEMENTED CHANNELMANAGER_PROXY_FORWARD
#define CHANNELMANAGER_PROXY_NO_TRANSACTION(X, code, constant, name, shape, params, args, none, flags) \
    CF_RESULT(X, code) BpChannelManager::name params {                                               \
        ::clientframework::ignore args;                                                              \
        return none;                                                                                 \
    }
CHANNELMANAGER_METHODS(CHANNELMANAGER_PROXY_ROW, ChannelManager)

#define CHANNELMANAGER_STUB_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CHANNELMANAGER_STUB_##facade(X, code, constant, name)
#define CHANNELMANAGER_STUB_FORWARD(X, code, constant, name) CF_STUB_ROW(X, code, constant, name)
#define CHANNELMANAGER_STUB_OWN CHANNELMANAGER_STUB_FORWARD
#define CHANNELMANAGER_STUB_NOT_IMPLEMENTED CHANNELMANAGER_STUB_FORWARD
#define CHANNELMANAGER_STUB_NO_TRANSACTION(X, code, constant, name)

status_t BnChannelManager::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    switch (code) {
        CHANNELMANAGER_METHODS(CHANNELMANAGER_STUB_ROW, ChannelManager)
        default:
            return BBinder::onTransact(code, data, reply, flags);
    }
}

void BnChannelManager::onCall(uint32_t, const char*, const std::string&) {}

}  // namespace android
