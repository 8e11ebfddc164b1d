// The simulated TV middleware: registers the middleware services in the binder service manager
// and serves them from an in-memory TV until it is stopped.
//
//   middleware-sim [--journal BOARD_PATH] [--channels BOARD_PATH] [--scan-step-ms N] [--skip NAME,...]
//     --journal       where the calls are journalled (default "/data/middleware-sim/journal.log")
//     --channels      the programmes on air and in the database, one a line:
//                     dtv|atv NUMBER NAME [scrambled] [nosignal]  (default DTV 1-5, ATV 1-3)
//     --scan-step-ms  time of each of a scan's ten steps (default 100)
//     --skip NAME,... services not registered, as on a board where they are missing
//                     (tv, scan, player, channel, timer or the full service name)
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/ProcessState.h>
#include <cutils/properties.h>
#include <common/BoardPath.h>
#include <utils/String16.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "Journal.h"
#include "ScanProgress.h"
#include "SimChannelManager.h"
#include "SimFactoryManagers.h"
#include "SimMediaManagers.h"
#include "SimScanManager.h"
#include "SimTimerManager.h"
#include "SimPlayer.h"
#include "SimTvManager.h"

using namespace android;

namespace {

// Whether `service` is among the comma-separated short or full names of `skip`.
bool skipped(const std::string& skip, const char* service) {
    static const std::pair<const char*, const char*> kShort[] = {
        {"tv", "halvo.TvManager"},          {"scan", "halvo.ScanManagerImpl"}, {"player", "halvo.PlayerImpl"},
        {"channel", "halvo.channelManager"}, {"timer", "halvo.TimerManager"},
    };
    size_t at = 0;
    while (at <= skip.size()) {
        size_t comma = skip.find(',', at);
        if (comma == std::string::npos) comma = skip.size();
        const std::string name = skip.substr(at, comma - at);
        if (name == service) return true;
        for (const auto& s : kShort)
            if (name == s.first && std::strcmp(s.second, service) == 0) return true;
        at = comma + 1;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string journalPath = "/data/middleware-sim/journal.log";
    std::string channelsPath;
    std::string skip;
    int scanStepMs = 100;
    // Everything is checked before anything registers or any file is made.
    const char* usage =
        "usage: middleware-sim [--journal BOARD_PATH] [--channels BOARD_PATH] [--scan-step-ms N] [--skip NAME,...]\n";
    auto refuse = [&](const char* why, const char* what) {
        std::fputs(usage, stderr);
        std::fprintf(stderr, why, what);
        return 2;
    };
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        const bool known = std::strcmp(argv[i], "--journal") == 0 || std::strcmp(argv[i], "--channels") == 0 ||
                           std::strcmp(argv[i], "--scan-step-ms") == 0 || std::strcmp(argv[i], "--skip") == 0;
        if (!known) return refuse("middleware-sim: unknown option %s\n", argv[i]);
        if (i + 1 >= argc) return refuse("middleware-sim: %s wants a value\n", argv[i]);
        if (std::strcmp(argv[i], "--journal") == 0) journalPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--channels") == 0) channelsPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--skip") == 0) skip = argv[i + 1];
        else if (std::strcmp(argv[i], "--scan-step-ms") == 0) {
            char* end = nullptr;
            const long ms = std::strtol(argv[i + 1], &end, 10);
            if (*end != '\0' || end == argv[i + 1] || ms < 0 || ms > 60000) {
                return refuse("middleware-sim: %s wants 0 to 60000\n", argv[i]);
            }
            scanStepMs = static_cast<int>(ms);
        }
    }
    sim::Journal journal(journalPath);
    sim::TvState tv;
    if (!channelsPath.empty()) {
        std::string error;
        if (!tv.programmes.load(board::path(channelsPath), &error)) {
            std::fprintf(stderr, "middleware-sim: channel file refused: %s\n", error.c_str());
            return 1;
        }
    }
    sp<ProcessState> process = ProcessState::self();
    process->startThreadPool();
    sp<IServiceManager> sm = defaultServiceManager();
    // The player is also where scans report their progress.
    sp<sim::SimPlayerService> player = new sim::SimPlayerService(journal, tv);
    sim::ScanProgress* scanProgress = player.get();
    sim::SimPlayerService* playerService = player.get();
    tv.programmeSelected = [playerService](const sim::Programme& p) { playerService->programmeSelected(p); };
    // The services of the board, one line each; they share the TV and the journal.
    const struct {
        const char* name;
        sp<IBinder> service;
    } services[] = {
        {"halvo.TvManager", new sim::SimTvService(journal, tv)},
        {"halvo.ScanManagerImpl", new sim::SimScanService(journal, tv, scanStepMs, scanProgress)},
        {"halvo.channelManager", new sim::SimChannelService(journal, tv)},
        {"halvo.TimerManager", new sim::SimTimerService(journal)},
        {"halvo.PlayerImpl", player},
        {"halvo.AudioManager", new sim::SimAudioManager(journal)},
        {"halvo.PipManager", new sim::SimPipManager(journal)},
        {"halvo.FactoryManager", new sim::SimFactoryManager(journal)},
        {"halvo.CiManager", new sim::SimCiManager(journal)},
    };
    for (const auto& s : services) {
        if (skipped(skip, s.name)) continue;
        if (sm == nullptr || sm->addService(String16(s.name), s.service) != NO_ERROR) {
            std::fprintf(stderr, "middleware-sim: cannot register %s\n", s.name);
            return 1;
        }
        std::printf("middleware-sim: %s registered\n", s.name);
    }
    // The factory daemon waits for this before it connects its clients.
    property_set("zelk.halvo.atStarted", "1");
    std::fflush(stdout);
    IPCThreadState::self()->joinThreadPool();
    return 0;
}
