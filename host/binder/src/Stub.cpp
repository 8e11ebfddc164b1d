// Placeholder transport: calls to other processes fail until the socket runtime lands.
#include <binder/IPCThreadState.h>
#include <binder/ProcessState.h>

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "BinderRuntime.h"
#include "common/BoardPath.h"

namespace android {

// Every binder, even a proxy, is written as a local object: the sender's pid goes in `binder` and
// the object's address in `cookie`, so pid 1234 gives binder = 1234. A null binder gives cookie 0.
// No reference is taken here.
status_t BinderRuntime::flatten(const sp<IBinder>& binder, bool weak, flat_binder_object* out) {
    out->type = weak ? BINDER_TYPE_WEAK_BINDER : BINDER_TYPE_BINDER;
    out->binder = static_cast<uint64_t>(getpid());
    out->cookie = reinterpret_cast<uintptr_t>(binder.get());
    return NO_ERROR;
}

void BinderRuntime::forgetLocal(BBinder*) {}

class ProcessState::Impl {
public:
    // Set only once becomeContextManager has a listening socket, and not cleared after that.
    bool contextManager = false;
};

ProcessState::ProcessState() : mImpl(new Impl) {}
ProcessState::~ProcessState() { delete mImpl; }

sp<ProcessState> ProcessState::self() {
    // The static's initializer runs once even when several threads arrive together.
    static ProcessState* p = [] {
        ProcessState* s = new ProcessState;
        // This reference is not given back, so the count cannot fall to zero when callers drop
        // their sp.
        s->incStrong(nullptr);
        return s;
    }();
    return p;
}

void ProcessState::setContextObject(const sp<IBinder>&) {}
sp<IBinder> ProcessState::getContextObject(const sp<IBinder>&) { return getStrongProxyForHandle(0); }
void ProcessState::setContextObject(const sp<IBinder>&, const String16&) {}
// Setting a context object stores nothing, so even the context manager gets a proxy for handle 0
// here.
sp<IBinder> ProcessState::getContextObject(const String16&, const sp<IBinder>&) {
    return getStrongProxyForHandle(0);
}
void ProcessState::startThreadPool() {}
bool ProcessState::isContextManager() const { return mImpl->contextManager; }
bool ProcessState::becomeContextManager(context_check_func, void*) {
    const std::string dir = board::path("/dev/binder");
    // The parent comes first, since mkdir makes one level only. Results are ignored because the
    // directories may already exist; if one is really missing, bind fails below.
    mkdir(board::path("/dev").c_str(), 0755);
    mkdir(dir.c_str(), 0700);
    const std::string path = dir + "/servicemanager";
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    // A socket file left by an earlier run would make bind fail with EADDRINUSE.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return false;
    }
    // The descriptor stays open on this path, which keeps the socket listening after the return.
    mImpl->contextManager = true;
    return true;
}
// Makes a new proxy on each call: two calls with the same handle give two objects, so their
// pointers differ. With no table of handles, expungeHandle has nothing to remove.
sp<IBinder> ProcessState::getStrongProxyForHandle(int32_t handle) { return new BpBinder(handle); }
wp<IBinder> ProcessState::getWeakProxyForHandle(int32_t handle) {
    return getStrongProxyForHandle(handle);
}
void ProcessState::expungeHandle(int32_t, IBinder*) {}
void ProcessState::spawnPooledThread(bool) {}
status_t ProcessState::setThreadPoolMaxThreadCount(size_t) { return NO_ERROR; }
void ProcessState::giveThreadPoolName() {}

class IPCThreadState::Impl {};

IPCThreadState::IPCThreadState()
    : mImpl(nullptr), mLastError(NO_ERROR), mCallingPid(getpid()), mCallingUid(getuid()),
      mStrictModePolicy(0), mLastTransactionBinderFlags(0) {}
IPCThreadState::~IPCThreadState() {}

IPCThreadState* IPCThreadState::self() {
    // One object per thread, so last error, strict-mode policy and transaction flags need no lock.
    static thread_local IPCThreadState* s = new IPCThreadState;
    return s;
}
// Creates the state when the thread has none, so the result is not null here.
IPCThreadState* IPCThreadState::selfOrNull() { return self(); }
sp<ProcessState> IPCThreadState::process() { return ProcessState::self(); }
// Reads and resets in one step: a second call in a row returns NO_ERROR.
status_t IPCThreadState::clearLastError() {
    status_t e = mLastError;
    mLastError = NO_ERROR;
    return e;
}
pid_t IPCThreadState::getCallingPid() const { return mCallingPid; }
uid_t IPCThreadState::getCallingUid() const { return mCallingUid; }
void IPCThreadState::setStrictModePolicy(int32_t policy) { mStrictModePolicy = policy; }
int32_t IPCThreadState::getStrictModePolicy() const { return mStrictModePolicy; }
void IPCThreadState::setLastTransactionBinderFlags(int32_t flags) {
    mLastTransactionBinderFlags = flags;
}
int32_t IPCThreadState::getLastTransactionBinderFlags() const {
    return mLastTransactionBinderFlags;
}
// The caller's pid and uid stay as the constructor set them, so the token is a plain 0 and
// restoring ignores it.
int64_t IPCThreadState::clearCallingIdentity() { return 0; }
void IPCThreadState::restoreCallingIdentity(int64_t) {}
void IPCThreadState::flushCommands() {}
void IPCThreadState::joinThreadPool(bool) {
    // pause returns after a signal handler has run; the loop keeps the thread from leaving.
    for (;;) pause();
}
void IPCThreadState::stopProcess(bool) {}
// Fails before looking at any argument, so `reply` is left untouched.
status_t IPCThreadState::transact(int32_t, uint32_t, const Parcel&, Parcel*, uint32_t) {
    return DEAD_OBJECT;
}
void IPCThreadState::shutdown() {}

BpBinder::BpBinder(int32_t handle)
    : mHandle(handle), mAlive(true), mObitsSent(false) {}
BpBinder::~BpBinder() {}
const String16& BpBinder::getInterfaceDescriptor() const { return mDescriptorCache; }
// Does not consult mAlive, which the constructor sets to true.
bool BpBinder::isBinderAlive() const { return false; }
status_t BpBinder::pingBinder() { return DEAD_OBJECT; }
status_t BpBinder::dump(int, const Vector<String16>&) { return DEAD_OBJECT; }
// Goes through the calling thread's own state, and so ends in DEAD_OBJECT for every handle and
// code.
status_t BpBinder::transact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    return IPCThreadState::self()->transact(mHandle, code, data, reply, flags);
}
// The recipient is not recorded, which is why sendObituary has nobody to notify.
status_t BpBinder::linkToDeath(const sp<DeathRecipient>&, void*, uint32_t) { return DEAD_OBJECT; }
status_t BpBinder::unlinkToDeath(const wp<DeathRecipient>&, void*, uint32_t, wp<DeathRecipient>*) {
    return DEAD_OBJECT;
}
void BpBinder::attachObject(const void*, void*, void*, object_cleanup_func) {}
// attachObject keeps nothing, so every lookup misses.
void* BpBinder::findObject(const void*) const { return nullptr; }
void BpBinder::detachObject(const void*) {}
BpBinder* BpBinder::remoteBinder() { return this; }
void BpBinder::sendObituary() {}
void BpBinder::onFirstRef() {}
void BpBinder::onLastStrongRef(const void*) {}
// Refuses to bring the proxy back when libutils asks whether a weak pointer may become strong
// again.
bool BpBinder::onIncStrongAttempted(uint32_t, const void*) { return false; }

}  // namespace android
