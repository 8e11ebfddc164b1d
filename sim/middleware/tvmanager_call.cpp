// Calls one TvManager operation from the command line and prints what comes back, for people
// trying the simulated board:  tvmanager-call setInputSource 28;  tvmanager-call getTvInfo
//   tvmanager-call --listen SECONDS   prints each event for that long:
//                                     event <code> <operation> <nEvt> <ext1> <ext2>
#include <clientframework/CallTool.h>
#include <tvmanager/TvManager.h>

namespace {

class Printer : public android::TvManagerListener {
public:
    TVMANAGER_EVENTS(CF_CALL_PRINT_EVENT)
    CF_CALL_PRINT_DEATH
};

}  // namespace

CF_CALL_TOOL_MAIN_STATIC_LISTEN("tvmanager-call", android::TvManager, TvManager, TVMANAGER_METHODS,
                                (clientframework::calltool::listenWith<android::TvManager, Printer>("tvmanager-call")))
