// The service manager's interface: the proxy every process uses, the stub the servicemanager
// program serves, and defaultServiceManager().
#include <binder/IServiceManager.h>

#include <stdlib.h>
#include <unistd.h>

#include <log/log.h>

#include <binder/IPCThreadState.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>
#include <utils/Mutex.h>
#include <utils/String8.h>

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

}  // namespace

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
        return err == NO_ERROR ? reply.readInt32() : err;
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
        sm = new sp<IServiceManager>(
                interface_cast<IServiceManager>(ProcessState::self()->getContextObject(nullptr)));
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
