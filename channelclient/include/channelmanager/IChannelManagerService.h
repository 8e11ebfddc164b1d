// The channel-manager service's entry object, registered as "halvo.channelManager".
#pragma once

#include <clientframework/Entry.h>

#include "channelmanager/IChannelManager.h"
#include "channelmanager/IChannelManagerClient.h"

namespace android {
CF_DECLARE_ENTRY(ChannelManager)
}  // namespace android
