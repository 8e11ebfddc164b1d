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
#include "SimMediaManagers.h"
#include "SimTvManager.h"

using namespace android;

int main(int argc, char** argv) {
    std::string journalPath = "/data/middleware-sim/journal.log";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--journal") == 0) journalPath = argv[i + 1];
    }
    sim::Journal journal(journalPath);
    sp<ProcessState> process = ProcessState::self();
    process->startThreadPool();
    sp<IServiceManager> sm = defaultServiceManager();
    if (sm == nullptr || sm->addService(String16("halvo.TvManager"), new sim::SimTvService(journal)) != NO_ERROR) {
        std::fprintf(stderr, "middleware-sim: cannot register halvo.TvManager\n");
        return 1;
    }
    if (sm->addService(String16("halvo.AudioManager"), new sim::SimAudioManager(journal)) != NO_ERROR ||
        sm->addService(String16("halvo.PipManager"), new sim::SimPipManager(journal)) != NO_ERROR) {
        std::fprintf(stderr, "middleware-sim: cannot register the audio and PIP managers\n");
        return 1;
    }
    std::printf("middleware-sim: halvo.TvManager registered\n");
    std::fflush(stdout);
    IPCThreadState::self()->joinThreadPool();
    return 0;
}
