// The one event the channel-manager service sends to a client: (nEvt, ext1, ext2). The stub
// prints "Receive EVENT_NOTIFY_TEMPLATE" for every code-1 transaction, before its token check;
// the service's sender prints "Send EVENT_NOTIFY_TEMPLATE".
#pragma once

#include <clientframework/TemplateClient.h>

namespace android {
CF_DECLARE_TEMPLATE_CLIENT(ChannelManager)
}  // namespace android
