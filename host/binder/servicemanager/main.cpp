// The context object (handle 0) of one board root: the table of named services. An entry goes
// when its process dies; a new registration under a taken name replaces the old one.
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/ProcessState.h>

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include <utils/String8.h>

#include "common/BoardPath.h"

using namespace android;

namespace {

class ServiceManager : public BnServiceManager, public IBinder::DeathRecipient {
public:
    sp<IBinder> getService(const String16& name) const override { return checkService(name); }

    sp<IBinder> checkService(const String16& name) const override {
        std::lock_guard<std::mutex> l(mLock);
        auto it = mServices.find(String8(name).string());
        return it != mServices.end() ? it->second : nullptr;
    }

    status_t addService(const String16& name, const sp<IBinder>& service,
                        bool /*allowIsolated*/) override {
        if (service == nullptr || name.size() == 0 || name.size() > 127) return BAD_VALUE;
        // Linking twice is harmless: the first obituary removes every entry of the binder. A
        // binder whose process is already gone gets no obituary: its name is refused.
        const bool remote = service->remoteBinder() != nullptr;
        if (remote && service->linkToDeath(this) != NO_ERROR) {
            printf("servicemanager: %s refused, its process is gone\n", String8(name).string());
            fflush(stdout);
            return DEAD_OBJECT;
        }
        const std::string key = String8(name).string();
        sp<IBinder> old;
        {
            std::lock_guard<std::mutex> l(mLock);
            auto it = mServices.find(key);
            if (it != mServices.end()) old = it->second;
            mServices[key] = service;
        }
        if (old != nullptr && old != service && !stillListed(old)) {
            old->unlinkToDeath(this);
        }
        if (remote && !service->isBinderAlive()) {
            // It died after the link, and its obituary may have come before the entry.
            std::lock_guard<std::mutex> l(mLock);
            auto it = mServices.find(key);
            if (it != mServices.end() && it->second == service) mServices.erase(it);
            return DEAD_OBJECT;
        }
        printf("servicemanager: %s added by pid %d\n", String8(name).string(),
               IPCThreadState::self()->getCallingPid());
        fflush(stdout);
        return NO_ERROR;
    }

    Vector<String16> listServices() override {
        Vector<String16> list;
        std::lock_guard<std::mutex> l(mLock);
        for (const auto& e : mServices) list.add(String16(e.first.c_str()));
        return list;
    }

    void binderDied(const wp<IBinder>& who) override {
        std::vector<sp<IBinder>> gone;  // released outside the lock
        std::lock_guard<std::mutex> l(mLock);
        for (auto it = mServices.begin(); it != mServices.end();) {
            if (it->second.get() == who.unsafe_get()) {
                printf("servicemanager: %s removed, its process died\n", it->first.c_str());
                fflush(stdout);
                gone.push_back(it->second);
                it = mServices.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    bool stillListed(const sp<IBinder>& b) const {
        std::lock_guard<std::mutex> l(mLock);
        for (const auto& e : mServices) {
            if (e.second == b) return true;
        }
        return false;
    }

    mutable std::mutex mLock;
    std::map<std::string, sp<IBinder>> mServices;
};

char gEndpoint[4096];

// Stopped by the board (SIGTERM/SIGINT): take the endpoint away with us.
void onStop(int) {
    unlink(gEndpoint);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    // No arguments: anything else is a mistake, answered before the endpoint is made.
    if (argc > 1) {
        const bool help = argc == 2 && strcmp(argv[1], "--help") == 0;
        fprintf(help ? stdout : stderr, "usage: servicemanager\n");
        return help ? 0 : 2;
    }
    snprintf(gEndpoint, sizeof(gEndpoint), "%s", board::path("/dev/binder/servicemanager").c_str());
    sp<ProcessState> proc = ProcessState::self();
    sp<ServiceManager> sm = new ServiceManager;
    proc->setContextObject(sm);
    if (!proc->becomeContextManager(nullptr, nullptr)) {
        fprintf(stderr, "servicemanager: cannot become the context manager (one runs already?)\n");
        return 1;
    }
    signal(SIGTERM, onStop);
    signal(SIGINT, onStop);
    printf("servicemanager: ready\n");
    fflush(stdout);
    proc->setThreadPoolMaxThreadCount(4);
    proc->startThreadPool();
    IPCThreadState::self()->joinThreadPool(true);
    return 0;
}
