// Internals shared by the runtime's classes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <vector>

#include <binder/Binder.h>
#include <binder/BpBinder.h>
#include <binder/IPCThreadState.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>

#include "ProcessImpl.h"
#include "Wire.h"

namespace android {

struct Peer;

// A message as read from a socket: header, data bytes (malloc'd) and object offsets.
struct Message {
    wire::MsgHeader h{};
    uint8_t* data = nullptr;
    std::vector<uint64_t> offsets;
    Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    ~Message();
};

class BinderRuntime {
public:
    // Parcel side.
    static status_t flatten(const sp<IBinder>& binder, bool weak, flat_binder_object* out);
    static void forgetLocal(BBinder* binder);

    // Proxy side.
    static bool target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id);
    static bool handleAlive(int32_t handle);
    static void proxyGone(BpBinder* proxy);
    static void markProxyDead(BpBinder* proxy);

    // Messages.
    static bool readMessage(int fd, Message* msg);
    static bool sendMessage(int fd, uint32_t kind, uint32_t code, uint32_t flags, int32_t status,
                            uint64_t target, const Parcel* payload);
    // Turns a received message into `out`, resolving its binder objects; refuses a malformed
    // object table as the driver would.
    static status_t adopt(Message* msg, Parcel* out);
    static size_t payloadSize(const Parcel& p);
    static std::vector<sp<IBinder>> binders(const Parcel& p);

    // Serves one incoming transaction that arrived on `fd` from (pid, uid); the caller has read
    // it. `rearm` is called once the channel may be read by another thread.
    static void serve(int fd, pid_t pid, uid_t uid, Message* msg, void (*rearm)(void*),
                      void* rearmArg);

    // While alive, this thread serves a call from (pid, uid) with `flags`; the thread's own
    // identity, flags and strict-mode policy come back after.
    class Serving {
    public:
        Serving(pid_t pid, uid_t uid, uint32_t flags);
        ~Serving();
        Serving(const Serving&) = delete;
        Serving& operator=(const Serving&) = delete;

    private:
        IPCThreadState* const mIpc;
        const pid_t mPid;
        const uid_t mUid;
        const int32_t mFlags;
        const int32_t mPolicy;
    };

    static void runAsync(ProcessState::Impl::AsyncCall& call);
    static void destroyThreadState(IPCThreadState* state);
    static void forgetThreadState();
    static void peerDied(const std::shared_ptr<Peer>& peer);
    static ProcessState::Impl* process();
    static pid_t selfPid();
};

// The attached-object table of BBinder and BpBinder: entries with id, object, cleanupCookie and
// func. The caller holds the binder's lock.
namespace attached {

template <class Entry>
void add(std::vector<Entry>* list, const Entry& entry) {
    for (const Entry& e : *list) {
        if (e.id == entry.id) return;  // already attached: the platform keeps the first
    }
    list->push_back(entry);
}

template <class Entry>
void* find(const std::vector<Entry>& list, const void* id) {
    for (const Entry& e : list) {
        if (e.id == id) return e.object;
    }
    return nullptr;
}

template <class Entry>
void remove(std::vector<Entry>* list, const void* id) {
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->id == id) {
            list->erase(it);
            return;
        }
    }
}

// Runs the cleanup functions, when the binder goes.
template <class Entry>
void cleanUp(const std::vector<Entry>& list) {
    for (const Entry& e : list) {
        if (e.func != nullptr) e.func(e.id, e.object, e.cleanupCookie);
    }
}

}  // namespace attached

}  // namespace android
