// bindertool: look at the service manager of the board root in $BOARD_ROOT.
//   bindertool list          the registered names, one a line
//   bindertool check NAME    whether NAME is registered (exit 0) or not (exit 1)
//   bindertool ping NAME     sends NAME a ping transaction
//   bindertool watch NAME    prints a line when NAME's process dies, then exits
#include <binder/IBinder.h>
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/ProcessState.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include <utils/String8.h>

using namespace android;

namespace {

// --help answers on standard output with 0, a wrong call on standard error with 2.
int usage(bool help = false) {
    fprintf(help ? stdout : stderr,
            "usage: bindertool list\n"
            "       bindertool check NAME\n"
            "       bindertool ping NAME\n"
            "       bindertool watch NAME\n");
    return help ? 0 : 2;
}

// Whether the command line is one of the forms above, known before the service manager is reached.
bool wellFormed(int argc, char** argv) {
    if (argc == 2) return strcmp(argv[1], "list") == 0;
    if (argc != 3) return false;
    for (const char* c : {"check", "ping", "watch"}) {
        if (strcmp(argv[1], c) == 0) return true;
    }
    return false;
}

class Watcher : public IBinder::DeathRecipient {
public:
    void binderDied(const wp<IBinder>& /*who*/) override {
        std::lock_guard<std::mutex> l(mLock);
        mDied = true;
        mCond.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> l(mLock);
        mCond.wait(l, [this] { return mDied; });
    }

private:
    std::mutex mLock;
    std::condition_variable mCond;
    bool mDied = false;
};

// The service manager, or null with a message when it does not answer within a second (it
// may have been started a moment ago).
sp<IServiceManager> serviceManager() {
    sp<IServiceManager> sm = defaultServiceManager();
    for (int i = 0; i < 20; i++) {
        if (sm != nullptr && IInterface::asBinder(sm)->pingBinder() == NO_ERROR) return sm;
        usleep(50 * 1000);
    }
    fprintf(stderr, "bindertool: no service manager in this board root\n");
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--help") == 0) return usage(true);
    if (!wellFormed(argc, argv)) return usage();
    const char* cmd = argv[1];
    if (argc == 2) {
        sp<IServiceManager> sm = serviceManager();
        if (sm == nullptr) return 1;
        Vector<String16> names = sm->listServices();
        printf("Found %zu services:\n", names.size());
        for (size_t i = 0; i < names.size(); i++) {
            printf("%zu\t%s\n", i, String8(names[i]).string());
        }
        return 0;
    }
    const String16 name(argv[2]);
    sp<IServiceManager> sm = serviceManager();
    if (sm == nullptr) return 1;
    sp<IBinder> b = sm->checkService(name);
    if (strcmp(cmd, "check") == 0) {
        printf("Service %s: %s\n", argv[2], b != nullptr ? "found" : "not found");
        return b != nullptr ? 0 : 1;
    }
    if (b == nullptr) {
        fprintf(stderr, "bindertool: service %s not found\n", argv[2]);
        return 1;
    }
    if (strcmp(cmd, "ping") == 0) {
        const status_t st = b->pingBinder();
        if (st != NO_ERROR) {
            printf("%s: ping failed (%d)\n", argv[2], st);
            return 1;
        }
        printf("%s: alive\n", argv[2]);
        return 0;
    }
    if (strcmp(cmd, "watch") == 0) {
        sp<Watcher> w = new Watcher;
        if (b->linkToDeath(w) != NO_ERROR) {
            printf("%s died\n", argv[2]);
            return 0;
        }
        ProcessState::self()->startThreadPool();
        printf("watching %s\n", argv[2]);
        fflush(stdout);
        w->wait();
        printf("%s died\n", argv[2]);
        fflush(stdout);
        return 0;
    }
    return usage();
}
