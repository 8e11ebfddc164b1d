// The application's entry to the player service: one PlayerImpl object is one connection of
// this process, made by connect().
#pragma once

#include <binder/IBinder.h>
#include <binder/Parcel.h>
#include <clientframework/Connection.h>
#include <utils/Errors.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>
#include <utils/String8.h>

#include <cstdint>

#include "playerimpl/IPlayerImpl.h"
#include "playerimpl/IPlayerImplClient.h"
#include "playerimpl/IPlayerImplService.h"
#include "playerimpl/PlayerImplEvents.h"
#include "playerimpl/PlayerImplMethods.h"
#include "playerimpl/PlayerImplType.h"

namespace android {

// The application's listener. The record events take the request Parcel, positioned at the
// record; the death of the connection stands between events 47 and 48.
class PlayerImplListener : virtual public RefBase {
public:
    virtual void notify(int32_t nEvt, const Parcel& obj) = 0;
    virtual void notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel* obj) = 0;
#define PLAYER_LISTENER_DECLARE(code, constant, op, payload) virtual void op PLAYER_LISTENER_PARAMS_##payload = 0;
    PLAYER_EVENTS_BEFORE_DEATH(PLAYER_LISTENER_DECLARE)
    virtual void PostEvent_VornServiceDeadth(int32_t ext1, int32_t ext2) = 0;
    PLAYER_EVENTS_AFTER_DEATH(PLAYER_LISTENER_DECLARE)
#undef PLAYER_LISTENER_DECLARE
    virtual ~PlayerImplListener() {}
};

class PlayerImpl : public BnPlayerImplClient, public IBinder::DeathRecipient {
public:
    ~PlayerImpl() override;

    // A new connection, or null when the service cannot be reached or gave none.
    static sp<PlayerImpl> connect();
    // Ends this object's connection; nothing without one.
    void disconnect();
    status_t setListener(const sp<PlayerImplListener>& listener);
    static const sp<IPlayerImplService>& getPlayerImplService();

    // Event entry points: the listener, if one is set, is called after mLock is released.
    void notify(int32_t nEvt, int32_t ext1, int32_t ext2) override;  // delivers nothing
    void notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel* obj) override;
#define PLAYER_EVENT_DECLARE(code, constant, op, payload) void op PLAYER_EVENT_PARAMS_##payload override;
    PLAYER_EVENTS(PLAYER_EVENT_DECLARE)
#undef PLAYER_EVENT_DECLARE
    virtual void notify(int32_t nEvt, const Parcel& obj);
    virtual void PostEvent_VornServiceDeadth(int32_t ext1, int32_t ext2);

    // Without a connection each returns its default and leaves output arguments alone.
#define PLAYER_FACADE_DECL_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...) \
    CF_FACADE_DECL(CF_BASE_KIND(facade), virtual, X, code, name, params)
    PLAYER_METHODS(PLAYER_FACADE_DECL_ROW, PlayerImpl)
#undef PLAYER_FACADE_DECL_ROW

    // The connection died.
    void binderDied(const wp<IBinder>& who) override;

    // Watches the service's entry object.
    class DeathNotifier : public IBinder::DeathRecipient {
    public:
        void binderDied(const wp<IBinder>& who) override;
        ~DeathNotifier() override;
    };

private:
    PlayerImpl() = default;

    clientframework::ConnectionSlot<IPlayerImpl> mConnection;
    sp<PlayerImplListener> mListener;

    static Mutex mLock;
    static sp<IPlayerImplService> mPlayerImplService;
    static sp<DeathNotifier> mDeathNotifier;
};

}  // namespace android
