#define LOG_TAG "ChannelManager"

#include "channelmanager/ChannelManager.h"

#include <clientframework/InstanceFacade.h>

#include <cstdio>

namespace android {

namespace {
const clientframework::ServiceNames kNames = {
    "halvo.channelManager", LOG_TAG, "ChannelManagerService not published, waiting...\n",
    "Can't get halvo.ChannelManager service!\n"};

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}
}  // namespace

CF_DEFINE_INSTANCE_FACADE(ChannelManager, ChannelManager, ChannelManagerListener, mChannelManagerService, kNames)

void ChannelManager::PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) {
    clientframework::relay(mLock, mListener, [&](ChannelManagerListener& l) { l.PostEvent_Template(nEvt, ext1, ext2); });
}

// The no-connection message of a row, printed before its default is returned.
#define CHANNELMANAGER_SAY_SILENT
#define CHANNELMANAGER_SAY_SAY(text) say(text);
#define CHANNELMANAGER_FORWARD(code, name, params, args, none, message)                               \
    return ::clientframework::forward(                                                                 \
        mLock, mConnection,                                                                            \
        [&]() -> CF_RESULT(ChannelManager, code) {                                                     \
            CHANNELMANAGER_SAY_##message return none;                                                  \
        },                                                                                             \
        [&](IChannelManager& connection) { return connection.name args; });
#define CHANNELMANAGER_FACADE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, message) \
    CHANNELMANAGER_FACADE_##facade(code, name, params, args, none, message)
#define CHANNELMANAGER_FACADE_OWN(code, name, params, args, none, message)
#define CHANNELMANAGER_FACADE_FORWARD(code, name, params, args, none, message) \
    CF_RESULT(ChannelManager, code) ChannelManager::name params { CHANNELMANAGER_FORWARD(code, name, params, args, none, message) }
// Said with and without a connection; the count is still asked for.
#define CHANNELMANAGER_FACADE_NOT_IMPLEMENTED(code, name, params, args, none, message) \
    CF_RESULT(ChannelManager, code) ChannelManager::name params {                      \
        say("Not Implement");                                                          \
        CHANNELMANAGER_FORWARD(code, name, params, args, none, message)                \
    }
#define CHANNELMANAGER_FACADE_NO_TRANSACTION(code, name, params, args, none, message) \
    CF_RESULT(ChannelManager, code) ChannelManager::name params {                     \
        ::clientframework::ignore args;                                               \
        say("Not Implement");                                                         \
    }
CHANNELMANAGER_METHODS(CHANNELMANAGER_FACADE_ROW, ChannelManager)

}  // namespace android
