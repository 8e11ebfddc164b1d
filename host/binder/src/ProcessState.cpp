// ProcessState, the per-process face of the runtime: the process's one state (made afresh in a
// forked child), the context object and the public entry points to the pool and the handles.
#include <binder/ProcessState.h>

#include <pthread.h>

#include <atomic>
#include <mutex>

#include <binder/BpBinder.h>
#include <binder/IPCThreadState.h>

#include "BinderRuntime.h"
#include "ProcessImpl.h"
#include "Runtime.h"
#include "Wire.h"

namespace android {

namespace {

std::atomic<ProcessState*> gProcess{nullptr};
std::mutex gProcessLock;

}  // namespace

namespace runtime {

std::atomic<ProcessState::Impl*> gImpl{nullptr};

ProcessState::Impl* makeProcess() {
    ProcessState* p = gProcess.load(std::memory_order_acquire);
    if (p == nullptr) p = ProcessState::self().get();
    return BinderRuntime::impl(p);
}

ProcessState::Impl* processIfAny() {
    ProcessState* p = gProcess.load();
    return p != nullptr ? BinderRuntime::impl(p) : nullptr;
}

}  // namespace runtime

sp<ProcessState> ProcessState::self() {
    ProcessState* p = gProcess.load(std::memory_order_acquire);
    if (p != nullptr) return p;
    std::lock_guard<std::mutex> l(gProcessLock);
    p = gProcess.load();
    if (p == nullptr) {
        // Never destroyed: pool threads run until the process ends.
        p = new ProcessState;
        p->incStrong(nullptr);
        gProcess.store(p, std::memory_order_release);
        runtime::gImpl.store(p->mImpl, std::memory_order_release);
        // A child forked later is another process: it starts binder afresh under its own pid
        // (the parent's state is left behind, not torn down: its threads are not in the child).
        static bool once = [] {
            pthread_atfork(nullptr, nullptr, [] {
                gProcess.store(nullptr);
                runtime::gImpl.store(nullptr);
                runtime::forgetThreadState();
            });
            return true;
        }();
        (void)once;
    }
    return p;
}

ProcessState::ProcessState() : mImpl(new Impl) {}
ProcessState::~ProcessState() { delete mImpl; }

void ProcessState::setContextObject(const sp<IBinder>& object) {
    setContextObject(object, String16("default"));
}

void ProcessState::setContextObject(const sp<IBinder>& object, const String16& /*name*/) {
    BBinder* local = object != nullptr ? object->localBinder() : nullptr;
    if (local != nullptr) mImpl->objects().setContextObject(local);
}

sp<IBinder> ProcessState::getContextObject(const sp<IBinder>& caller) {
    return getContextObject(String16("default"), caller);
}

sp<IBinder> ProcessState::getContextObject(const String16& /*name*/, const sp<IBinder>& /*caller*/) {
    if (mImpl->endpoint().isContextManager()) {
        sp<IBinder> own = mImpl->objects().contextObject();
        if (own != nullptr) return own;
    }
    return getStrongProxyForHandle(0);
}

void ProcessState::startThreadPool() {
    if (!mImpl->pool().markStarted()) return;
    mImpl->ensureEndpoint();
    spawnPooledThread(true);
}

bool ProcessState::isContextManager() const { return mImpl->endpoint().isContextManager(); }

bool ProcessState::becomeContextManager(context_check_func /*checkFunc*/, void* /*userData*/) {
    return mImpl->endpoint().becomeContextManager() && mImpl->ensureEndpoint();
}

sp<IBinder> ProcessState::getStrongProxyForHandle(int32_t handle) {
    // A service manager that died (or belongs to another board root): look for the one that
    // runs now.
    if (handle == 0 && mImpl->objects().contextStale(wire::endpointPath("servicemanager"))) {
        mImpl->contextPeer();
    }
    return mImpl->objects().strongProxy(handle);
}

wp<IBinder> ProcessState::getWeakProxyForHandle(int32_t handle) {
    return getStrongProxyForHandle(handle);
}

void ProcessState::expungeHandle(int32_t /*handle*/, IBinder* /*binder*/) {}

void ProcessState::spawnPooledThread(bool /*isMain*/) {
    mImpl->ensureEndpoint();
    mImpl->pool().spawnOne();
}

status_t ProcessState::setThreadPoolMaxThreadCount(size_t maxThreads) {
    mImpl->pool().setMaxThreads(maxThreads);
    return NO_ERROR;
}

void ProcessState::giveThreadPoolName() {}

}  // namespace android
