// The application's entry to the channel-manager service: each object made by connect() has a
// connection of its own and is the callback object the service sends its events to.
#pragma once

#include <binder/IBinder.h>
#include <utils/Errors.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include <clientframework/InstanceFacade.h>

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
    CF_DECLARE_INSTANCE_FACADE(ChannelManager, ChannelManager, ChannelManagerListener, mChannelManagerService)

    // Event relays: the listener, if one is set, is called after mLock is released.
    void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override;

    // Without a connection each returns its fixed default, some after a line on standard
    // output; outputs are left alone. The NVOD information is never asked of the service.
    CF_DECLARE_FORWARDERS(ChannelManager, CHANNELMANAGER_METHODS)
};

}  // namespace android
