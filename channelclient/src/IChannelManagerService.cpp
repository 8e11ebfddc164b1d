#include "channelmanager/IChannelManagerService.h"

namespace android {
CF_IMPLEMENT_ENTRY(ChannelManager, "halvo.IChannelManagerService")
}  // namespace android
