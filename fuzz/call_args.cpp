// What a person types after a `...-call` tool's name: the real argument parsing and dispatch of
// every tool's table (toolMain, each row's arguments, help), up to the point where the call
// would connect. The input's first byte picks the tool, the rest are its words, split at NUL
// bytes (at most 16). The rows are expanded with a target of their own: its connection is never
// there, so nothing is looked up or sent and each accepted call ends at "no connection".
#include <channelmanager/ChannelManager.h>
#include <clientframework/CallTool.h>
#include <playerimpl/PlayerCallTool.h>
#include <playerimpl/PlayerImpl.h>
#include <scanmanager/ScanManagerImpl.h>
#include <timermanager/TimerManager.h>
#include <tvmanager/TvManager.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"

// The call a row would make, never made: its connection is always missing.
#define CF_CALL_TARGET_NEVER(X) static_cast<CF_FIRST(X)*>(nullptr)->
#define CF_CALL_READY_NEVER(X) false

namespace {

using clientframework::calltool::Request;
using clientframework::calltool::toolMain;

#define TOOL(fn, name, Facade, N, TABLE)                                                        \
    int fn(int argc, char** argv) {                                                             \
        return toolMain(name, argc, argv, [&](Request& q) -> int {                              \
            TABLE(CF_CALL_ROW, (Facade, N, NEVER))                                              \
            return -1;                                                                          \
        });                                                                                     \
    }
TOOL(tv, "tvmanager-call", android::TvManager, TvManager, TVMANAGER_METHODS)
TOOL(scan, "scanmanager-call", android::ScanManagerImpl, ScanManagerImpl, SCANMANAGER_METHODS)
TOOL(channel, "channelmanager-call", android::ChannelManager, ChannelManager, CHANNELMANAGER_METHODS)
TOOL(timer, "timermanager-call", android::TimerManager, TimerManager, TIMERMANAGER_METHODS)
TOOL(player, "player-call", android::PlayerImpl, PlayerImpl, PLAYER_METHODS)
#undef TOOL

int (*const kTools[])(int, char**) = {tv, scan, channel, timer, player};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boardRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t tool = data[0] % (sizeof kTools / sizeof kTools[0]);
    std::vector<std::string> words = {"tool"};
    std::string word;
    for (size_t k = 1; k < size && words.size() <= 16; ++k) {
        if (data[k] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[k]);
        }
    }
    if (size > 1 && words.size() <= 16) words.push_back(word);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    kTools[tool](static_cast<int>(words.size()), argv.data());
    return 0;
}
