#include "channelmanager/IChannelManagerClient.h"

#include <cstdio>

namespace {
void printLine(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}
}  // namespace

namespace android {
CF_IMPLEMENT_TEMPLATE_CLIENT(ChannelManager, "halvo.IChannelManagerClient", printLine)
}  // namespace android
