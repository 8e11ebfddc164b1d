// Calls one PlayerImpl operation from the command line and prints what comes back, for people
// trying the simulated board:  player-call switchDtvRoute 1;  player-call getVideoInfo
//   player-call --listen SECONDS   prints each event for that long:
//                                  event <code> <operation> <int32 values...>
// Arguments: numbers, true/false, strings as they are, memory images as hex, arrays as
// comma-separated values; a pass-through request as its int32 words after the token ("-" for
// none).
#include <clientframework/CallTool.h>
#include <playerimpl/PlayerCallTool.h>
#include <playerimpl/PlayerImpl.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace android;

namespace {

using clientframework::calltool::printLine;

std::string words(const Parcel& p) {
    std::string s;
    while (p.dataAvail() >= 4) s += " " + std::to_string(p.readInt32());
    return s;
}

// Prints every event it hears, one line each.
class PrintingListener : public PlayerImplListener {
public:
    void notify(int32_t nEvt, const Parcel& obj) override {
        printLine("event 0 notify " + std::to_string(nEvt) + words(obj));
    }
    void notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const Parcel* obj) override {
        printLine("event 1 notifyCB " + std::to_string(nEvt) + " " + std::to_string(ext1) + " " + std::to_string(ext2) +
             (obj != nullptr ? words(*obj) : std::string()));
    }
    void PostEvent_VornServiceDeadth(int32_t ext1, int32_t ext2) override {
        printLine("death PostEvent_VornServiceDeadth " + std::to_string(ext1) + " " + std::to_string(ext2));
    }
#define PRINT_PAIR(code, op) \
    void op(int32_t ext1, int32_t ext2) override { printLine("event " #code " " #op " " + std::to_string(ext1) + " " + std::to_string(ext2)); }
#define PRINT_VALUE PRINT_PAIR
#define PRINT_NOTED PRINT_PAIR
#define PRINT_RECORD(code, op) \
    void op(const Parcel& obj) override { printLine("event " #code " " #op + words(obj)); }
#define PRINT_RECORD2 PRINT_RECORD
#define PRINT_EVENT(code, constant, op, payload) PRINT_##payload(code, op)
    PLAYER_EVENTS(PRINT_EVENT)
#undef PRINT_EVENT
};

}  // namespace

CF_CALL_TOOL_MAIN_LISTEN("player-call", PlayerImpl, PlayerImpl, PLAYER_METHODS,
                         (clientframework::calltool::listenWith<PlayerImpl, PrintingListener>("player-call")))
