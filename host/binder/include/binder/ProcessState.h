// The per-process binder state: this process's endpoint, its objects known to other processes,
// the proxies it holds and the thread pool.
#ifndef ANDROID_PROCESS_STATE_H
#define ANDROID_PROCESS_STATE_H

#include <sys/types.h>

#include <binder/IBinder.h>
#include <utils/RefBase.h>
#include <utils/String16.h>
#include <utils/String8.h>

namespace android {

class IPCThreadState;

class ProcessState : public virtual RefBase {
public:
    static sp<ProcessState> self();

    void setContextObject(const sp<IBinder>& object);
    sp<IBinder> getContextObject(const sp<IBinder>& caller);

    void setContextObject(const sp<IBinder>& object, const String16& name);
    sp<IBinder> getContextObject(const String16& name, const sp<IBinder>& caller);

    // Starts the first pool thread; more are added while all are busy, up to the maximum.
    void startThreadPool();

    typedef bool (*context_check_func)(const String16& name, const sp<IBinder>& caller,
                                       void* userData);

    bool isContextManager(void) const;
    // Only the service manager program calls this, before anything else touches binder.
    bool becomeContextManager(context_check_func checkFunc, void* userData);

    sp<IBinder> getStrongProxyForHandle(int32_t handle);
    wp<IBinder> getWeakProxyForHandle(int32_t handle);
    void expungeHandle(int32_t handle, IBinder* binder);

    void spawnPooledThread(bool isMain);

    // Most pool threads the runtime starts on its own (15 unless set).
    status_t setThreadPoolMaxThreadCount(size_t maxThreads);
    void giveThreadPoolName();

    class Impl;  // the runtime's internals (host/binder/src)

private:
    // The runtime's internals (host/binder/src).
    friend class BinderRuntime;

    ProcessState();
    ~ProcessState();

    ProcessState(const ProcessState& o);
    ProcessState& operator=(const ProcessState& o);

    Impl* const mImpl;
};

}  // namespace android

#endif  // ANDROID_PROCESS_STATE_H
