// The service manager's interface: the proxy every process uses, the stub the servicemanager
// program serves, and defaultServiceManager().
#include <binder/IServiceManager.h>

#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <log/log.h>

#include <binder/IPCThreadState.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>
#include <utils/Mutex.h>
#include <utils/String8.h>

#include "Runtime.h"
#include "ThreadPool.h"

#undef LOG_TAG
#define LOG_TAG "ServiceManager"

namespace android {

namespace {

// Pause between getService's tries: 1 s as on the board; tests shorten it.
useconds_t lookupPauseUs() {
    const char* v = getenv("HOST_BINDER_LOOKUP_PAUSE_MS");
    if (v != nullptr && *v != '\0') {
        char* end = nullptr;
        const long ms = strtol(v, &end, 10);
        if (end != v && *end == '\0' && ms >= 0 && ms <= 60000) {
            return static_cast<useconds_t>(ms) * 1000;
        }
    }
    return 1000000;
}

// What this process published, for the service manager that follows one that died: a
// restarted service manager starts empty, and each process publishes its own again.
class Published {
public:
    static Published& self() {
        static Published* const* current = [] {
            static Published* p = new Published;
            // A forked child publishes only what it adds itself (the parent's entries are left
            // behind, not released: their objects are the parent's).
            pthread_atfork(nullptr, nullptr, [] { p = new Published; });
            return &p;
        }();
        return **current;
    }

    void add(const String16& name, const sp<IBinder>& service, bool allowIsolated) {
        std::lock_guard<std::mutex> l(mLock);
        mServices[String8(name).string()] = Entry{service, allowIsolated, boardRoot()};
    }

    // The service manager died: once another one answers, everything goes to it (from a thread
    // of its own, since nothing here may wait for it).
    void serviceManagerDied() {
        {
            std::lock_guard<std::mutex> l(mLock);
            if (mServices.empty() || mRejoining) return;
            mRejoining = true;
        }
        std::thread([this] { rejoin(); }).detach();
    }

private:
    struct Entry {
        sp<IBinder> binder;
        bool allowIsolated;
        std::string root;  // the board root it was published in
    };

    static std::string boardRoot() {
        const char* r = getenv("BOARD_ROOT");
        return r != nullptr ? r : "";
    }

    void rejoin() {
        for (;;) {
            usleep(kRejoinPauseUs);
            if (ThreadPool::exiting()) return;
            sp<IServiceManager> sm = defaultServiceManager();
            sp<IBinder> smBinder = sm != nullptr ? IInterface::asBinder(sm) : nullptr;
            if (smBinder == nullptr || smBinder->pingBinder() != NO_ERROR) continue;
            std::map<std::string, Entry> services;
            {
                // A process that moved to another board root (a test binary does) leaves what
                // it published in the old one behind.
                std::lock_guard<std::mutex> l(mLock);
                const std::string root = boardRoot();
                for (auto it = mServices.begin(); it != mServices.end();) {
                    it = it->second.root == root ? std::next(it) : mServices.erase(it);
                }
                services = mServices;
            }
            bool lost = false;
            for (const auto& e : services) {
                if (!e.second.binder->isBinderAlive()) continue;  // another process's, now gone
                const status_t st = sm->addService(String16(e.first.c_str()), e.second.binder,
                                                   e.second.allowIsolated);
                if (st == NO_ERROR) {
                    ALOGI("published %s again", e.first.c_str());
                } else if (!smBinder->isBinderAlive()) {
                    lost = true;
                    break;
                }
            }
            if (lost) continue;
            {
                std::lock_guard<std::mutex> l(mLock);
                mRejoining = false;
            }
            // Gone again meanwhile: its death may have come while this thread still ran.
            if (!smBinder->isBinderAlive()) serviceManagerDied();
            return;
        }
    }

    static constexpr useconds_t kRejoinPauseUs = 200 * 1000;

    std::mutex mLock;
    std::map<std::string, Entry> mServices;
    bool mRejoining = false;
};

}  // namespace

namespace runtime {
void serviceManagerDied() { Published::self().serviceManagerDied(); }
}  // namespace runtime

class BpServiceManager : public BpInterface<IServiceManager> {
public:
    explicit BpServiceManager(const sp<IBinder>& impl) : BpInterface<IServiceManager>(impl) {}

    sp<IBinder> getService(const String16& name) const override {
        const useconds_t pause = lookupPauseUs();
        for (int n = 0; n < 5; n++) {
            sp<IBinder> svc = checkService(name);
            if (svc != nullptr) return svc;
            ALOGI("Waiting for service %s...\n", String8(name).string());
            usleep(pause);
        }
        return nullptr;
    }

    sp<IBinder> checkService(const String16& name) const override {
        Parcel data, reply;
        data.writeInterfaceToken(IServiceManager::getInterfaceDescriptor());
        data.writeString16(name);
        if (remote()->transact(CHECK_SERVICE_TRANSACTION, data, &reply) != NO_ERROR) return nullptr;
        return reply.readStrongBinder();
    }

    status_t addService(const String16& name, const sp<IBinder>& service,
                        bool allowIsolated) override {
        Parcel data, reply;
        data.writeInterfaceToken(IServiceManager::getInterfaceDescriptor());
        data.writeString16(name);
        data.writeStrongBinder(service);
        data.writeInt32(allowIsolated ? 1 : 0);
        status_t err = remote()->transact(ADD_SERVICE_TRANSACTION, data, &reply);
        if (err != NO_ERROR) return err;
        err = reply.readInt32();
        if (err == NO_ERROR) Published::self().add(name, service, allowIsolated);
        return err;
    }

    Vector<String16> listServices() override {
        Vector<String16> res;
        for (int32_t n = 0;; n++) {
            Parcel data, reply;
            data.writeInterfaceToken(IServiceManager::getInterfaceDescriptor());
            data.writeInt32(n);
            if (remote()->transact(LIST_SERVICES_TRANSACTION, data, &reply) != NO_ERROR) break;
            res.add(reply.readString16());
        }
        return res;
    }
};

IMPLEMENT_META_INTERFACE(ServiceManager, "android.os.IServiceManager")

sp<IServiceManager> defaultServiceManager() {
    static Mutex lock;
    static sp<IServiceManager>* sm = nullptr;
    Mutex::Autolock _l(lock);
    if (sm == nullptr) {
        // Kept for the life of the process, like the platform's; never destroyed at exit, when
        // pool threads may still use it.
        sm = new sp<IServiceManager>;
    }
    // A service manager that died is looked up again: a restarted one takes over.
    sp<IBinder> current = *sm != nullptr ? IInterface::asBinder(*sm) : nullptr;
    if (current == nullptr || !current->isBinderAlive()) {
        *sm = interface_cast<IServiceManager>(ProcessState::self()->getContextObject(nullptr));
    }
    return *sm;
}

bool checkPermission(const String16& /*permission*/, pid_t /*pid*/, uid_t /*uid*/) {
    // Every peer has passed the endpoint's uid check already.
    return true;
}

bool checkCallingPermission(const String16& permission) {
    return checkCallingPermission(permission, nullptr, nullptr);
}

bool checkCallingPermission(const String16& permission, int32_t* outPid, int32_t* outUid) {
    IPCThreadState* ipc = IPCThreadState::self();
    const pid_t pid = ipc->getCallingPid();
    const uid_t uid = ipc->getCallingUid();
    if (outPid != nullptr) *outPid = pid;
    if (outUid != nullptr) *outUid = static_cast<int32_t>(uid);
    return checkPermission(permission, pid, uid);
}

status_t BnServiceManager::onTransact(uint32_t code, const Parcel& data, Parcel* reply,
                                      uint32_t flags) {
    switch (code) {
        case GET_SERVICE_TRANSACTION:
        case CHECK_SERVICE_TRANSACTION: {
            CHECK_INTERFACE(IServiceManager, data, reply);
            const String16 which = data.readString16();
            sp<IBinder> b = code == GET_SERVICE_TRANSACTION ? getService(which) : checkService(which);
            reply->writeStrongBinder(b);
            return NO_ERROR;
        }
        case ADD_SERVICE_TRANSACTION: {
            CHECK_INTERFACE(IServiceManager, data, reply);
            const String16 which = data.readString16();
            sp<IBinder> b = data.readStrongBinder();
            const bool allowIsolated = data.readInt32() != 0;
            reply->writeInt32(addService(which, b, allowIsolated));
            return NO_ERROR;
        }
        case LIST_SERVICES_TRANSACTION: {
            CHECK_INTERFACE(IServiceManager, data, reply);
            const int32_t n = data.readInt32();
            Vector<String16> list = listServices();
            if (n < 0 || static_cast<size_t>(n) >= list.size()) return NAME_NOT_FOUND;
            reply->writeString16(list[static_cast<size_t>(n)]);
            return NO_ERROR;
        }
        default:
            return BBinder::onTransact(code, data, reply, flags);
    }
}

}  // namespace android
