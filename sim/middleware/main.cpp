// The simulated TV middleware: registers the middleware services in the binder service manager
// and serves them from an in-memory TV until it is stopped.
//
//   middleware-sim [--journal BOARD_PATH]   (default "/data/middleware-sim/journal.log")
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/ProcessState.h>
#include <utils/String16.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Journal.h"
#include "SimTvManager.h"

using namespace android;

int main(int argc, char** argv) {
    std::string journalPath = "/data/middleware-sim/journal.log";
    const char* usage = "usage: middleware-sim [--journal BOARD_PATH]\n";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--journal") != 0 || i + 1 == argc) {
            std::fputs(usage, stderr);  // before anything registers or any file is made
            return 2;
        }
        journalPath = argv[++i];
    }
    sim::Journal journal(journalPath);
    sim::TvState tv;
    sp<ProcessState> process = ProcessState::self();
    process->startThreadPool();
    sp<IServiceManager> sm = defaultServiceManager();
    // The services of the board, one line each; they share the TV and the journal.
    const struct {
        const char* name;
        sp<IBinder> service;
    } services[] = {
        {"halvo.TvManager", new sim::SimTvService(journal, tv)},
    };
    for (const auto& s : services) {
        if (sm == nullptr || sm->addService(String16(s.name), s.service) != NO_ERROR) {
            std::fprintf(stderr, "middleware-sim: cannot register %s\n", s.name);
            return 1;
        }
        std::printf("middleware-sim: %s registered\n", s.name);
    }
    std::fflush(stdout);
    IPCThreadState::self()->joinThreadPool();
    return 0;
}
