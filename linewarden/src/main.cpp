// linewarden: the factory UART daemon, started in every boot, staying only in the factory mode.
#include <binder/ProcessState.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linewarden/FacLog.h"
#include "linewarden/ZelkFacUart.h"
#include "linewarden/ZelkKernelAT.h"

namespace {

void usage(FILE* to) {
    fputs("usage: linewarden [--help]\n"
          "The factory UART daemon. Started without arguments in every boot; it stays only when\n"
          "the property ro.boot.AT_K is 1 (factory mode) and then serves the factory protocol on\n"
          "/dev/ttyS0, shows the status pictures and reads the remote and keypad keys.\n",
          to);
}

// The workers use statics that exit() destroys, some of them made after any atexit() handler
// could be registered (and so destroyed before it runs): the workers are ended before exit().
constexpr int kStopWaitMs = 10000;

// SIGTERM and SIGINT (the board's stop) end the process through exit(), workers ended.
sigset_t stopSignals() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGINT);
    return s;
}
void* waitForStop(void*) {
    sigset_t s = stopSignals();
    int sig = 0;
    while (sigwait(&s, &sig) != 0) {
    }
    ZLOGE("<ZELK> signal %d: stopping\n", sig);
    if (!StopWorkers(kStopWaitMs)) {
        // One still runs: it may use what exit() would destroy.
        ZLOGE("<ZELK> workers still running at exit\n");
        _exit(1);
    }
    exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0;
        usage(help ? stdout : stderr);
        return help && argc == 2 ? 0 : 2;
    }
    ZLOGE("<KernelAT> factory init start = %d\n", 4);
    systemTime("main");
    if (!isATBoot()) {
        ZLOGE("mainThread End!");
        exit(0);
    }
    // Blocked before any thread starts, so that only the stop thread takes them.
    sigset_t stop = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    pthread_t stopper;
    if (pthread_create(&stopper, nullptr, waitForStop, nullptr) == 0) pthread_detach(stopper);
    // Death notices of the middleware (and its events) arrive on binder pool threads: without
    // them a dead service would never be noticed and never reached again.
    android::ProcessState::self()->startThreadPool();
    wifi_init();
    ZelkFacApi_Init();
    StartUARTTest();
    UIShow();
    return 0;
}
