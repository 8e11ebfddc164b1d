// The application's entry to the channel-manager service: each object made by connect() has a
// connection of its own and is the callback object the service sends its events to.
#pragma once

#include <binder/IBinder.h>
#include <utils/Errors.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include <cstdint>

#include "channelmanager/ChannelManagerTypeDefine.h"
#include "channelmanager/IChannelManager.h"
#include "channelmanager/IChannelManagerClient.h"
#include "channelmanager/IChannelManagerService.h"

namespace android {

// The application's listener; the connection's death comes first.
class ChannelManagerListener : virtual public RefBase {
public:
    virtual void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
    virtual void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) = 0;
};

class ChannelManager : public BnChannelManagerClient, public IBinder::DeathRecipient {
public:
    ~ChannelManager() override;

    // A new facade with its own connection; null when the service cannot be reached.
    static sp<ChannelManager> connect();
    // Ends this facade's connection; nothing without one.
    void disconnect();
    // A null listener stops the delivery of events.
    status_t setListener(const sp<ChannelManagerListener>& listener);
    // The cached service entry, looked up (under mLock) when there is none.
    static const sp<IChannelManagerService>& getChannelManagerService();

    // Event relays: the listener, if one is set, is called after mLock is released.
    void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override;
    virtual void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2);

    // Without a connection each returns its fixed default, some after a line on standard
    // output; outputs are left alone. The NVOD information is never asked of the service.
    CF_DECLARE_FORWARDERS(ChannelManager, CHANNELMANAGER_METHODS)

    // The connection died.
    void binderDied(const wp<IBinder>& who) override;

    // Watches the service's entry object.
    class DeathNotifier : public IBinder::DeathRecipient {
    public:
        void binderDied(const wp<IBinder>& who) override;
        ~DeathNotifier() override;
    };

private:
    ChannelManager() = default;

    sp<ChannelManagerListener> mListener;
    clientframework::ConnectionSlot<IChannelManager> mConnection;

    static Mutex mLock;
    static sp<IChannelManagerService> mChannelManagerService;
    static sp<DeathNotifier> mDeathNotifier;
};

}  // namespace android
