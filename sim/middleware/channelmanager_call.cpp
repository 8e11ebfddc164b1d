// Calls one ChannelManager operation from the command line and prints what comes back, for
// people trying the simulated board:  channelmanager-call getProgramCount 0
#include <channelmanager/ChannelManager.h>
#include <clientframework/CallTool.h>

CF_CALL_TOOL_MAIN("channelmanager-call", android::ChannelManager, ChannelManager, CHANNELMANAGER_METHODS)
