// Calls one ChannelManager operation from the command line and prints what comes back, for
// people trying the simulated board:  channelmanager-call getProgramCount 0
//   channelmanager-call --listen SECONDS   prints each event for that long:
//                                          event 1 PostEvent_Template <nEvt> <ext1> <ext2>
#include <channelmanager/ChannelManager.h>
#include <clientframework/CallTool.h>

namespace {
using Printer = clientframework::calltool::TemplatePrinter<android::ChannelManagerListener>;
}  // namespace

CF_CALL_TOOL_MAIN_LISTEN("channelmanager-call", android::ChannelManager, ChannelManager, CHANNELMANAGER_METHODS,
                         (clientframework::calltool::listenWith<android::ChannelManager, Printer>("channelmanager-call")))
