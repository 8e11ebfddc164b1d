// The per-thread binder state: the transaction being served (caller's pid and uid), the
// strict-mode policy, and the loop that pool threads run.
#ifndef ANDROID_IPC_THREAD_STATE_H
#define ANDROID_IPC_THREAD_STATE_H

#include <sys/types.h>

#include <binder/Parcel.h>
#include <binder/ProcessState.h>
#include <utils/Errors.h>

namespace android {

class IPCThreadState {
public:
    static IPCThreadState* self();
    static IPCThreadState* selfOrNull();

    sp<ProcessState> process();

    status_t clearLastError();

    // The process that sent the transaction this thread is serving (taken from the socket's
    // credentials, never from the message); the own process outside a transaction.
    pid_t getCallingPid() const;
    uid_t getCallingUid() const;

    void setStrictModePolicy(int32_t policy);
    int32_t getStrictModePolicy() const;

    void setLastTransactionBinderFlags(int32_t flags);
    int32_t getLastTransactionBinderFlags() const;

    int64_t clearCallingIdentity();
    void restoreCallingIdentity(int64_t token);

    // Sends what this thread still has queued for other processes (reference releases).
    void flushCommands();

    // Serves incoming transactions and death notices on this thread until the process ends.
    void joinThreadPool(bool isMain = true);

    void stopProcess(bool immediate = true);

    status_t transact(int32_t handle, uint32_t code, const Parcel& data, Parcel* reply,
                      uint32_t flags);

    static void shutdown();

    class Impl;  // the runtime's internals (host/binder/src)

private:
    // The runtime's internals (host/binder/src).
    friend class BinderRuntime;

    IPCThreadState();
    ~IPCThreadState();

    IPCThreadState(const IPCThreadState& o);
    IPCThreadState& operator=(const IPCThreadState& o);

    Impl* const mImpl;
    status_t mLastError;
    pid_t mCallingPid;
    uid_t mCallingUid;
    int32_t mStrictModePolicy;
    int32_t mLastTransactionBinderFlags;
};

}  // namespace android

#endif  // ANDROID_IPC_THREAD_STATE_H
