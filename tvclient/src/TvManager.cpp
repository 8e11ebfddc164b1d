#define LOG_TAG "TvManager"

#include "tvmanager/TvManager.h"

#include <android/log.h>
#include <binder/IPCThreadState.h>
#include <clientframework/ServiceClient.h>

namespace android {

namespace {
const clientframework::ServiceNames kNames = {
    "halvo.TvManager", LOG_TAG, "TvManagerService not published, waiting...\n",
    "Can't get halvo.TvManager service!\n"};
}  // namespace

// Made before main in this order: the locks first, then the pointers they guard.
Mutex TvManager::mLock;
static Mutex mSwitchSourceLock;  // serialises the process's source switches; taken before mLock
sp<ITvManagerService> TvManager::mTvManagerService;
sp<TvManager> TvManager::mCurrentTvManager;
sp<ITvManager> TvManager::mTvManager;
sp<TvManager::DeathNotifier> TvManager::mDeathNotifier;
static sp<TvManager> sample;  // callback object of the most recent connect()

TvManager::~TvManager() {
    IPCThreadState::self()->flushCommands();
}

// Runs with mLock held by the caller.
const sp<ITvManagerService>& TvManager::getTvManagerService() {
    return clientframework::lookupService(kNames, mTvManagerService, mDeathNotifier);
}

sp<TvManager> TvManager::connect() {
    Mutex::Autolock _l(mLock);
    return connectLocked();
}

sp<TvManager> TvManager::connectLocked() {
    sample = new TvManager();
    const sp<ITvManagerService>& service = getTvManagerService();
    if (service != nullptr) mTvManager = service->connect(sample);
    if (mTvManager != nullptr) {
        if (clientframework::watchConnection(mTvManager, sample)) return sample;
        mTvManager.clear();
    }
    sample.clear();
    return nullptr;
}

sp<ITvManager> TvManager::getITvManager() {
    Mutex::Autolock _l(mLock);
    if (mTvManager == nullptr) mCurrentTvManager = connectLocked();
    return mTvManager;
}

bool TvManager::connected() {
    return getITvManager() != nullptr;
}

sp<TvManager> TvManager::getTvManager() {
    Mutex::Autolock _l(mLock);
    return mCurrentTvManager;
}

void TvManager::disconnect() {
    sp<ITvManager> connection;
    sp<TvManager> watcher;
    {
        Mutex::Autolock _l(mLock);
        connection = mTvManager;
        mTvManager.clear();
        watcher = sample;
    }
    if (connection != nullptr) clientframework::endConnection(connection, watcher);
}

// Source switches of one process never overlap, the transaction included.
#define CF_STATIC_FACADE_SOURCE(X, code, name, params, args, none)                                   \
    CF_RESULT(TvManager, code) TvManager::name params {                                              \
        __android_log_print(ANDROID_LOG_DEBUG, LOG_TAG, "TvManager setInputSource : %d\n", eInputSrc); \
        Mutex::Autolock _s(mSwitchSourceLock);                                                       \
        CF_STATIC_CALL(X, name, args, none)                                                          \
    }
CF_DEFINE_STATIC_FORWARDERS(TvManager, TvManager, getITvManager, TVMANAGER_METHODS)
#undef CF_STATIC_FACADE_SOURCE

status_t TvManager::setListener(const sp<TvManagerListener>& listener) {
    Mutex::Autolock _l(mLock);
    mListener = listener;
    return NO_ERROR;
}

#define TVMANAGER_EVENT_RELAY(code, constant, op, slot)                                    \
    void TvManager::op(int32_t nEvt, int32_t ext1, int32_t ext2) {                         \
        clientframework::relay(mLock, mListener,                                           \
                               [&](TvManagerListener& l) { l.op(nEvt, ext1, ext2); });     \
    }
TVMANAGER_EVENTS(TVMANAGER_EVENT_RELAY)
TVMANAGER_EVENT_RELAY(, , PostEvent_VornServiceDeadth, 8)  // the connection's death: no code
#undef TVMANAGER_EVENT_RELAY

void TvManager::binderDied(const wp<IBinder>& who) {
    {
        Mutex::Autolock _l(mLock);
        // A connection replaced by a later connect() may die after its successor was made;
        // only the death of the current one leaves the process without a connection.
        if (clientframework::isBinderOf(mTvManager, who)) {
            mTvManager.clear();
            mCurrentTvManager.clear();
        }
    }
    PostEvent_VornServiceDeadth(0, 0, 0);
}

void TvManager::DeathNotifier::binderDied(const wp<IBinder>&) {
    Mutex::Autolock _l(mLock);
    mTvManagerService.clear();
}

TvManager::DeathNotifier::~DeathNotifier() {
    Mutex::Autolock _l(mLock);
    if (mTvManagerService != nullptr) clientframework::binderOf(mTvManagerService)->unlinkToDeath(this);
}

}  // namespace android
