// Calls one TimerManager operation from the command line and prints what comes back, for people
// trying the simulated board:  timermanager-call setClkTime 2026,12,21,10,20,30 false
//   timermanager-call --listen SECONDS   prints each event for that long:
//                                        event <code> <operation> <nEvt> <ext1> <ext2>
//                                        (the time-zone change: event 15 PostEvent_TimeZoneChg
//                                        <nEvt> <ext1> "<zone>")
#include <clientframework/CallTool.h>
#include <timermanager/TimerManager.h>

#include <string>

namespace {

using clientframework::calltool::printLine;

class Printer : public android::TimerManagerListener {
public:
    TIMERMANAGER_EVENTS(CF_CALL_PRINT_EVENT)
    CF_CALL_PRINT_DEATH
    void PostEvent_TimeZoneChg(const android::Parcel& obj) override {
        const int32_t nEvt = obj.readInt32();
        const int32_t ext1 = obj.readInt32();
        const android::String8 zone = obj.readString8();
        printLine("event 15 PostEvent_TimeZoneChg " + std::to_string(nEvt) + " " + std::to_string(ext1) + " \"" +
                  std::string(zone.string(), zone.size()) + "\"");
    }
};

}  // namespace

CF_CALL_TOOL_MAIN_LISTEN("timermanager-call", android::TimerManager, TimerManager, TIMERMANAGER_METHODS,
                         (clientframework::calltool::listenWith<android::TimerManager, Printer>("timermanager-call")))
