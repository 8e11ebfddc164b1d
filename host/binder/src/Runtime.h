// Functions of the runtime that one concern calls in another (each says where it lives).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>

#include <binder/IPCThreadState.h>

#include "Message.h"
#include "PeerSet.h"

namespace android {
namespace runtime {

// ProcessState.cpp: this process's state, made on first use; or null when there is none yet
// (for destructors, which must not start binder).
ProcessState::Impl* processIfAny();
ProcessState::Impl* makeProcess();
extern std::atomic<ProcessState::Impl*> gImpl;  // set once made; null again in a forked child
inline ProcessState::Impl* process() {
    ProcessState::Impl* p = gImpl.load(std::memory_order_acquire);
    return p != nullptr ? p : makeProcess();
}

// Process.cpp: `peer` is gone (see ProcessState::Impl::peerDied).
void peerDied(const std::shared_ptr<Peer>& peer);

// IServiceManager.cpp: the service manager this process used died; what this process
// published goes to its successor once one runs.
void serviceManagerDied();

// IPCThreadState.cpp: serves one incoming transaction that arrived on `fd` from (pid, uid);
// the caller has read it. `rearm` is called once the channel may be read by another thread.
void serve(int fd, pid_t pid, uid_t uid, Message* msg, void (*rearm)(void*), void* rearmArg);

// IPCThreadState.cpp: a child after fork starts without the parent's thread state.
void forgetThreadState();

// While alive, this thread serves a call from (pid, uid) with `flags`; the thread's own
// identity, flags and strict-mode policy come back after.
class Serving {
public:
    Serving(pid_t pid, uid_t uid, uint32_t flags);
    Serving(IPCThreadState* self, pid_t pid, uid_t uid, uint32_t flags);  // self: this thread's
    ~Serving();
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;

private:
    IPCThreadState* const mIpc;
    const int64_t mIdentity;
    const int32_t mFlags;
    const int32_t mPolicy;
};

}  // namespace runtime
}  // namespace android
