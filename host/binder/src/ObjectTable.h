// The object table: this process's objects that others hold (by random id, with the count
// each process holds), and its handles of other processes' objects (one proxy per object).
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <binder/Binder.h>
#include <binder/BpBinder.h>
#include <binder/Parcel.h>

#include "LockOrder.h"
#include "Message.h"
#include "PeerSet.h"

namespace android {

class ObjectTable {
public:
    explicit ObjectTable(pid_t self) : mSelf(self) {}

    // ---- this process's objects, by id (the context object's is 0)
    void setContextObject(BBinder* local);
    sp<IBinder> contextObject();
    // The id `local` travels under; a random one on first use, so that another process cannot
    // name an object nobody gave it.
    uint64_t exportId(BBinder* local);
    sp<BBinder> localObject(uint64_t id);
    // The entry of `id` as it stands at *generation (see exportsGeneration): null when there
    // is none.
    wp<BBinder> localEntry(uint64_t id, uint64_t* generation);
    // Changes whenever an id comes or goes: an entry looked up at one generation stays what
    // localObject would find while it stays.
    uint64_t exportsGeneration() const {
        return mExportsGeneration.load(std::memory_order_acquire);
    }
    status_t acquireLocal(uint64_t id, pid_t pid);
    void releaseLocal(uint64_t id, pid_t pid, int64_t n);
    void forgetLocal(BBinder* binder);

    // ---- handles of other processes' objects (0: the context object)
    sp<BpBinder> knownProxy(pid_t owner, uint64_t id);
    // The proxy of (owner, id) after a reference request that ended with `st`: a new one, or
    // one another thread made meanwhile (then *extraRef says the request's reference is one
    // too many).
    sp<BpBinder> addProxy(pid_t owner, uint64_t id, const std::shared_ptr<Peer>& peer,
                          status_t st, bool* extraRef);
    // The owner and id behind a handle other than 0; false when it names nothing or a dead
    // object.
    bool target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id);
    // As target, with the handles' generation that the answer holds for (see handlesGeneration).
    bool target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id, uint64_t* generation);
    // Changes with every change of a handle other than 0 (new, dead, gone): what target
    // answered at one generation holds while it stays, so a thread keeps its last answer and
    // calls again without the lock.
    uint64_t handlesGeneration() const {
        return mHandlesGeneration.load(std::memory_order_acquire);
    }
    bool handleAlive(int32_t handle);
    sp<IBinder> strongProxy(int32_t handle);
    // A proxy is destroyed: its handle is free. True when its owner must hear of one reference
    // less (`peer`, `id` say whose).
    bool proxyGone(BpBinder* proxy, std::shared_ptr<Peer>* peer, uint64_t* id);

    // ---- handle 0: the service manager in force
    std::shared_ptr<Peer> contextPeer();
    // A dead one, or one of another endpoint than `path`.
    bool contextStale(const std::string& path);
    // `fresh` takes over handle 0 unless another thread replaced `old` first; the one in force.
    std::shared_ptr<Peer> replaceContext(const std::shared_ptr<Peer>& old,
                                         const std::shared_ptr<Peer>& fresh);

    // A peer's death: its handles die (their live proxies are returned, for the obituaries) and
    // the references it held go (the objects to let go of are returned; the caller releases
    // both outside every lock).
    void forgetPeer(const std::shared_ptr<Peer>& peer, std::vector<sp<BpBinder>>* dead,
                    std::vector<sp<BBinder>>* drop);

private:
    struct Export {
        BBinder* raw = nullptr;
        wp<BBinder> weak;
        std::map<pid_t, int64_t> counts;  // references held by each other process
        sp<BBinder> holder;               // set while any other process holds a reference
        bool pinned = false;              // the context object
    };

    struct HandleEntry {
        pid_t owner = -1;
        uint64_t id = 0;
        std::shared_ptr<Peer> peer;
        BpBinder* raw = nullptr;
        wp<BpBinder> proxy;
        bool wireRef = false;  // the owner counts a reference for this proxy
        bool dead = false;
    };

    uint64_t randomId();  // under mExportLock
    void unlistHandle(const Peer* peer, int32_t handle);  // under mHandleLock
    void handlesChanged() { mHandlesGeneration.fetch_add(1, std::memory_order_release); }

    const pid_t mSelf;

    Mutex mExportLock;  // Rank::Exports
    std::unordered_map<uint64_t, Export> mExports;
    std::unordered_map<pid_t, std::unordered_set<uint64_t>> mHeldBy;  // ids each process holds
    uint64_t mNextExportId = 1;
    std::atomic<uint64_t> mExportsGeneration{1};  // written under mExportLock

    Mutex mHandleLock;  // Rank::Handles
    std::vector<HandleEntry> mHandles{HandleEntry{}};  // handle 0: the context object
    std::vector<int32_t> mFreeHandles;  // entries whose proxy is gone, for the next new proxy
    std::map<std::pair<pid_t, uint64_t>, int32_t> mByKey;
    std::unordered_map<const Peer*, std::vector<int32_t>> mHandlesOf;  // each peer's handles
    std::atomic<uint64_t> mHandlesGeneration{1};  // written under mHandleLock
};

namespace runtime {

// A binder as it travels in a parcel: local objects get an id on first use.
status_t flatten(const sp<IBinder>& binder, bool weak, flat_binder_object* out);
// A local object is destroyed: other processes can no longer name it.
void forgetLocal(BBinder* binder);

// The owner and id behind `handle`; false when it names nothing or a dead object.
bool target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id);
bool handleAlive(int32_t handle);
// A proxy is destroyed: its handle is free and the owner hears of one reference less.
void proxyGone(BpBinder* proxy);

// Turns a received message into `out`, resolving its binder objects; refuses a malformed
// object table as the driver would (BAD_VALUE).
status_t adopt(Message* msg, Parcel* out);
// The binders of `p`'s object table.
std::vector<sp<IBinder>> binders(const Parcel& p);

}  // namespace runtime
}  // namespace android
