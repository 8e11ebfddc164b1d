#define LOG_TAG "PlayerImpl"

#include "playerimpl/PlayerImpl.h"

#include <android/log.h>
#include <binder/IPCThreadState.h>
#include <clientframework/ServiceClient.h>

#include <cstdio>

namespace android {

namespace {
const clientframework::ServiceNames kNames = {
    "halvo.PlayerImpl", LOG_TAG, "PlayerImplService not published, waiting...\n",
    "Can't get halvo.PlayerImpl service!\n"};

// "get NAME Error" or "set NAME Error": the first three letters of the name, then the name.
void noConnection(const char* name) {
    std::printf("%.3s %s Error\n", name, name);
    std::fflush(stdout);
}
}  // namespace

// Made before main in this order: the lock first, then the pointers it guards.
Mutex PlayerImpl::mLock;
sp<IPlayerImplService> PlayerImpl::mPlayerImplService;
sp<PlayerImpl::DeathNotifier> PlayerImpl::mDeathNotifier;

PlayerImpl::~PlayerImpl() {
    IPCThreadState::self()->flushCommands();
}

const sp<IPlayerImplService>& PlayerImpl::getPlayerImplService() {
    Mutex::Autolock _l(mLock);
    return clientframework::lookupService(kNames, mPlayerImplService, mDeathNotifier);
}

sp<PlayerImpl> PlayerImpl::connect() {
    sp<PlayerImpl> player = new PlayerImpl();
    sp<IPlayerImplService> service;
    {
        Mutex::Autolock _l(mLock);
        service = clientframework::lookupService(kNames, mPlayerImplService, mDeathNotifier);
    }
    if (!player->mConnection.open(mLock, service, player)) return nullptr;
    return player;
}

void PlayerImpl::disconnect() {
    mConnection.close(mLock, wp<IBinder::DeathRecipient>(this));
}

status_t PlayerImpl::setListener(const sp<PlayerImplListener>& listener) {
    Mutex::Autolock _l(mLock);
    mListener = listener;
    return NO_ERROR;
}

void PlayerImpl::notify(int32_t, int32_t, int32_t) {}

void PlayerImpl::notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel* obj) {
    clientframework::relay(mLock, mListener, [&](PlayerImplListener& l) { l.notifyCB(nEvt, ext1, ext2, obj); });
}

void PlayerImpl::notify(int32_t nEvt, const Parcel& obj) {
    clientframework::relay(mLock, mListener, [&](PlayerImplListener& l) { l.notify(nEvt, obj); });
}

void PlayerImpl::PostEvent_VornServiceDeadth(int32_t ext1, int32_t ext2) {
    clientframework::relay(mLock, mListener, [&](PlayerImplListener& l) { l.PostEvent_VornServiceDeadth(ext1, ext2); });
}

#define PLAYER_EVENT_RELAY(code, constant, op, payload)                                            \
    void PlayerImpl::op PLAYER_RELAY_PARAMS_##payload {                                             \
        clientframework::relay(mLock, mListener, [&](PlayerImplListener& l) { l.op PLAYER_LISTENER_ARGS_##payload; }); \
    }
PLAYER_EVENTS(PLAYER_EVENT_RELAY)
#undef PLAYER_EVENT_RELAY

// Without a connection the TEXT and EDID kinds print "get NAME Error" or "set NAME Error"; EDID
// also logs its name on every call, before the connection is looked at.
#define PLAYER_FACADE_NOISY(code, name, params, args, none, first)                                 \
    CF_RESULT(PlayerImpl, code) PlayerImpl::name params {                                        \
        first;                                                                                   \
        return ::clientframework::forward(                                                       \
            mLock, mConnection,                                                                  \
            [&]() -> CF_RESULT(PlayerImpl, code) {                                               \
                noConnection(#name);                                                             \
                return none;                                                                     \
            },                                                                                   \
            [&](IPlayerImpl& connection) { return connection.name args; });                      \
    }
#define CF_FACADE_TEXT(X, code, name, params, args, none) PLAYER_FACADE_NOISY(code, name, params, args, none, (void)0)
#define CF_FACADE_EDID(X, code, name, params, args, none) \
    PLAYER_FACADE_NOISY(code, name, params, args, none, __android_log_print(ANDROID_LOG_DEBUG, LOG_TAG, "%s\n", #name))
CF_DEFINE_FORWARDERS(PlayerImpl, PlayerImpl, PLAYER_METHODS)
#undef CF_FACADE_TEXT
#undef CF_FACADE_EDID
#undef PLAYER_FACADE_NOISY

void PlayerImpl::binderDied(const wp<IBinder>& who) {
    // Only the death of this object's own connection, and only once.
    if (mConnection.died(mLock, who)) PostEvent_VornServiceDeadth(0, 0);
}

void PlayerImpl::DeathNotifier::binderDied(const wp<IBinder>&) {
    Mutex::Autolock _l(mLock);
    mPlayerImplService.clear();
}

PlayerImpl::DeathNotifier::~DeathNotifier() {
    Mutex::Autolock _l(mLock);
    if (mPlayerImplService != nullptr) clientframework::binderOf(mPlayerImplService)->unlinkToDeath(this);
}

}  // namespace android
