// The agent's listeners on the player, channel and timer clients (called on binder threads).
#pragma once

#include <channelmanager/ChannelManager.h>
#include <playerimpl/PlayerImpl.h>
#include <timermanager/TimerManager.h>

// Every player event ignored; the scan-progress listener below overrides what it watches.
class PlayerImplIgnoringListener : public android::PlayerImplListener {
public:
    void notify(int32_t, const android::Parcel&) override {}
    void notifyCB(int32_t, int32_t, int32_t, const android::Parcel*) override {}
// The player's parameter lists name their parameters.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define TVPROBE_PLAYER_IGNORE(code, constant, op, payload) void op PLAYER_LISTENER_PARAMS_##payload override {}
    PLAYER_EVENTS(TVPROBE_PLAYER_IGNORE)
#undef TVPROBE_PLAYER_IGNORE
#pragma GCC diagnostic pop
    void PostEvent_VornServiceDeadth(int32_t, int32_t) override {}
};

class PlayerImplClientListener : public PlayerImplIgnoringListener {
public:
    explicit PlayerImplClientListener(const android::sp<android::PlayerImpl>& player);
    void PostEvent_AtvAutoTuning(const android::Parcel& obj) override;
    void PostEvent_DtvAutoTuning(const android::Parcel& obj) override;
    // No end event can follow: a waiting scan ends as failed (unless a newer client has taken
    // this one's place).
    void PostEvent_VornServiceDeadth(int32_t ext1, int32_t ext2) override;

    android::sp<android::PlayerImpl> mPlayerImpl;
};

class ChannelManagerClientListener : public android::ChannelManagerListener {
public:
    explicit ChannelManagerClientListener(const android::sp<android::ChannelManager>& channels);
    void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override;
    void PostEvent_VornServiceDeadth(int32_t, int32_t, int32_t) override {}

    android::sp<android::ChannelManager> mChannelManager;
};

class TimerManagerClientListener : public android::TimerManagerListener {
public:
    explicit TimerManagerClientListener(const android::sp<android::TimerManager>& timers);
#define TVPROBE_TIMER_IGNORE(code, constant, op, slot) void op(int32_t, int32_t, int32_t) override {}
    TIMERMANAGER_EVENTS(TVPROBE_TIMER_IGNORE)
#undef TVPROBE_TIMER_IGNORE
    void PostEvent_TimeZoneChg(const android::Parcel&) override {}
    void PostEvent_VornServiceDeadth(int32_t, int32_t, int32_t) override {}

    android::sp<android::TimerManager> mTimerManager;
};
