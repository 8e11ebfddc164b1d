// Calls one TvManager operation from the command line and prints what comes back, for people
// trying the simulated board:  tvmanager-call setInputSource 28;  tvmanager-call getTvInfo
//   tvmanager-call --listen SECONDS   prints each event for that long:
//                                     event <code> <operation> <nEvt> <ext1> <ext2>
#include <clientframework/CallTool.h>
#include <tvmanager/TvManager.h>

namespace {

using clientframework::calltool::printEvent;

class Printer : public android::TvManagerListener {
public:
#define PRINT_EVENT(code, constant, op, slot) \
    void op(int32_t nEvt, int32_t ext1, int32_t ext2) override { printEvent("event", code, #op, {nEvt, ext1, ext2}); }
    TVMANAGER_EVENTS(PRINT_EVENT)
#undef PRINT_EVENT
    void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2) override {
        printEvent("death", -1, "PostEvent_VornServiceDeadth", {nEvt, ext1, ext2});
    }
};

}  // namespace

CF_CALL_TOOL_MAIN_STATIC_LISTEN("tvmanager-call", android::TvManager, TvManager, TVMANAGER_METHODS,
                                (clientframework::calltool::listenWith<android::TvManager, Printer>("tvmanager-call")))
