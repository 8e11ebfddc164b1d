// The application's entry to the TV-manager service: static operations over one connection per
// process, made on the first call and made again after the connection has died.
#pragma once

#include <binder/IBinder.h>
#include <utils/Errors.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>
#include <utils/String8.h>

#include <cstdint>

#include "tvmanager/ITvManager.h"
#include "tvmanager/ITvManagerClient.h"
#include "tvmanager/ITvManagerService.h"
#include "tvmanager/TvManagerMethods.h"
#include "tvmanager/TvManagerTypes.h"

namespace android {

// The application's listener; slot 8 is the death of the connection.
class TvManagerListener : virtual public RefBase {
public:
    virtual void notify(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_DtvReadyPopupDialog(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_ScartMuteOsdMode(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_SignalUnlock(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_SignalLock(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_UnityEvent(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_ScreenSaverMode(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_PopupDialog(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_4k2kHDMIDisablePip(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_4k2kHDMIDisablePop(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_4k2kHDMIDisableDualView(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_4k2kHDMIDisableTravelingMode(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
};

class TvManager : public BnTvManagerClient, public IBinder::DeathRecipient {
public:
    ~TvManager() override;

    // A new connection (null when the service cannot be reached); does not set getTvManager().
    static sp<TvManager> connect();
    // Ends the process's connection.
    static void disconnect();
    // The callback object of the last lazy connection, or null.
    static sp<TvManager> getTvManager();
    // Makes the process's lazy connection if there is none, as the first operation would; false
    // when the service cannot be reached.
    static bool connected();

    // Without a connection (and none to be made) each returns its zero value and leaves output
    // arguments alone.
    CF_DECLARE_STATIC_FORWARDERS(TvManager, TVMANAGER_METHODS)

    status_t setListener(const sp<TvManagerListener>& listener);

    // Event relays: the listener, if one is set, is called after mLock is released.
#define TVMANAGER_EVENT_DECLARE(code, constant, op, slot) \
    void op(int32_t nEvt, int32_t ext1, int32_t ext2) override;
    TVMANAGER_EVENTS(TVMANAGER_EVENT_DECLARE)
#undef TVMANAGER_EVENT_DECLARE
    virtual void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2);

    // The connection died.
    void binderDied(const wp<IBinder>& who) override;

    // Watches the service's entry object.
    class DeathNotifier : public IBinder::DeathRecipient {
    public:
        void binderDied(const wp<IBinder>& who) override;
        ~DeathNotifier() override;
    };

    static sp<TvManager> mCurrentTvManager;

private:
    static sp<ITvManager> getITvManager();
    static const sp<ITvManagerService>& getTvManagerService();
    static sp<TvManager> connectLocked();

    sp<TvManagerListener> mListener;

    static Mutex mLock;
    static sp<ITvManagerService> mTvManagerService;
    static sp<ITvManager> mTvManager;
    static sp<DeathNotifier> mDeathNotifier;
};

}  // namespace android
