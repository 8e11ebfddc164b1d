// The object table: local objects known to other processes (random ids, per-process reference
// counts), remote handles and their proxies, flattening of binders into parcels and the
// adoption of received object tables.
#include "ObjectTable.h"

#include <string.h>
#include <stdlib.h>
#include <sys/random.h>

#include <algorithm>

#include <log/log.h>

#include "BinderRuntime.h"
#include "Decode.h"
#include "Hot.h"
#include "ProcessImpl.h"
#include "Runtime.h"

#undef LOG_TAG
#define LOG_TAG "ProcessState"

namespace android {

// ---- local objects

void ObjectTable::setContextObject(BBinder* local) {
    // Id 0 gets a holder and the pinned mark together, so the object stays alive with no remote
    // count, and neither releaseLocal nor forgetPeer lets it go.
    Lock l(mExportLock, Rank::Exports);
    Export& e = mExports[0];
    // Bumped under the lock that also covers the fields below, so localEntry cannot pair the new
    // generation with the old entry.
    mExportsGeneration.fetch_add(1, std::memory_order_release);
    e.raw = local;
    e.weak = local;
    e.holder = local;
    e.pinned = true;
}

sp<IBinder> ObjectTable::contextObject() {
    Lock l(mExportLock, Rank::Exports);
    auto it = mExports.find(0);
    return it != mExports.end() ? it->second.holder : nullptr;
}

uint64_t ObjectTable::exportId(BBinder* local) {
    Lock l(mExportLock, Rank::Exports);
    std::atomic<uint64_t>& exportId = BinderRuntime::exportId(local);
    uint64_t id = exportId.load();
    // An object keeps its first id for life, so repeated sends give other processes the same name
    // for it.
    if (id != 0) return id;
    auto ctx = mExports.find(0);
    // The context object answers 0 and stores nothing; zero in its own id field therefore means
    // "no random id" as well.
    if (ctx != mExports.end() && ctx->second.raw == local) return 0;
    // Zero is reserved for the context object and for "not exported yet", and an id already in the
    // table would merge two objects, so both are drawn again.
    do {
        id = randomId();
    } while (id == 0 || mExports.count(id) != 0);
    exportId.store(id);
    // The holder stays null here: giving an object an id does not keep it alive. That begins with
    // the first acquireLocal.
    Export& e = mExports[id];
    mExportsGeneration.fetch_add(1, std::memory_order_release);
    e.raw = local;
    e.weak = local;
    return id;
}

// Counts one reference for `pid` and makes the table own the object while a count exists. An
// unknown id and an object already being destroyed give the same NAME_NOT_FOUND, with no count
// changed.
status_t ObjectTable::acquireLocal(uint64_t id, pid_t pid) {
    sp<BBinder> keep;  // released after the lock: it may be the last reference
    Lock l(mExportLock, Rank::Exports);
    auto it = mExports.find(id);
    if (it == mExports.end()) return NAME_NOT_FOUND;
    keep = it->second.weak.promote();
    if (keep == nullptr) return NAME_NOT_FOUND;
    it->second.counts[pid]++;
    // The reverse index must follow `counts`: forgetPeer visits only the ids listed here when the
    // process dies.
    mHeldBy[pid].insert(id);
    if (it->second.holder == nullptr) it->second.holder = keep;
    return NO_ERROR;
}

// Takes back `n` of the references `pid` holds. With a count of 3, n = 2 leaves 1 and the holder
// stays; a further n = 1 removes the process from both indexes, and the holder goes too if no
// other process has a count.
void ObjectTable::releaseLocal(uint64_t id, pid_t pid, int64_t n) {
    sp<BBinder> drop;
    {
        Lock l(mExportLock, Rank::Exports);
        auto it = mExports.find(id);
        if (it == mExports.end()) return;
        Export& e = it->second;
        auto c = e.counts.find(pid);
        // Only what that process holds can go; another count is forged and ignored.
        if (c == e.counts.end() || n <= 0 || n > c->second) return;
        c->second -= n;
        if (c->second <= 0) {
            e.counts.erase(c);
            auto h = mHeldBy.find(pid);
            if (h != mHeldBy.end() && h->second.erase(id) != 0 && h->second.empty()) {
                mHeldBy.erase(h);
            }
        }
        if (e.counts.empty() && !e.pinned) drop = std::move(e.holder);
    }
    // `drop` may run the object's destructor: outside the lock.
}

sp<BBinder> ObjectTable::localObject(uint64_t id) {
    Lock l(mExportLock, Rank::Exports);
    auto it = mExports.find(id);
    if (it == mExports.end()) return nullptr;
    return it->second.weak.promote();
}

// The entry and the generation are read under one lock, so they belong together. A caller may
// reuse the weak pointer without the lock while exportsGeneration still returns that number.
wp<BBinder> ObjectTable::localEntry(uint64_t id, uint64_t* generation) {
    Lock l(mExportLock, Rank::Exports);
    *generation = mExportsGeneration.load(std::memory_order_relaxed);
    auto it = mExports.find(id);
    return it != mExports.end() ? it->second.weak : wp<BBinder>();
}

void ObjectTable::forgetLocal(BBinder* binder) {
    const uint64_t id = BinderRuntime::exportId(binder).load();
    if (id == 0) return;
    Lock l(mExportLock, Rank::Exports);
    auto it = mExports.find(id);
    // Compared by raw address because an object in destruction can no longer be promoted. Ids left
    // behind in mHeldBy do no harm, since releaseLocal and forgetPeer skip an id that has no
    // entry.
    if (it != mExports.end() && it->second.raw == binder) {
        mExports.erase(it);
        mExportsGeneration.fetch_add(1, std::memory_order_release);
    }
}

uint64_t ObjectTable::randomId() {
    uint64_t v = 0;
    // getrandom returns the number of bytes it wrote, so a short result takes the fallback as well
    // as an error. For process 5 the first fallback id is 0x500000001.
    if (getrandom(&v, sizeof(v), 0) != sizeof(v)) {
        // No entropy source: still distinct, only guessable.
        v = (static_cast<uint64_t>(mSelf) << 32) ^ mNextExportId++;
    }
    return v;
}

// ---- remote handles

sp<BpBinder> ObjectTable::knownProxy(pid_t owner, uint64_t id) {
    Lock l(mHandleLock, Rank::Handles);
    auto it = mByKey.find({owner, id});
    if (it == mByKey.end()) return nullptr;
    // Null also when the proxy is listed but its last strong reference is gone and proxyGone has
    // not yet run.
    return mHandles[static_cast<size_t>(it->second)].proxy.promote();
}

// Looks the key up again under the lock, since another thread may have added the proxy while the
// reference request was under way. Only one live proxy per key results, and a surplus reference is
// reported through *extraRef for the caller to give back.
sp<BpBinder> ObjectTable::addProxy(pid_t owner, uint64_t id, const std::shared_ptr<Peer>& peer,
                                   status_t st, bool* extraRef) {
    *extraRef = false;
    Lock l(mHandleLock, Rank::Handles);
    auto it = mByKey.find({owner, id});
    if (it != mByKey.end()) {
        sp<BpBinder> known = mHandles[static_cast<size_t>(it->second)].proxy.promote();
        if (known != nullptr) {
            *extraRef = st == NO_ERROR;
            return known;
        }
    }
    int32_t handle;
    if (!mFreeHandles.empty()) {
        handle = mFreeHandles.back();
        mFreeHandles.pop_back();
    } else {
        // The table starts with the entry for handle 0, so the first handle made here is 1.
        handle = static_cast<int32_t>(mHandles.size());
        mHandles.emplace_back();
    }
    mHandlesOf[peer.get()].push_back(handle);
    // Taken only after the possible emplace_back, which may move the entries and leave an earlier
    // reference dangling.
    HandleEntry& e = mHandles[static_cast<size_t>(handle)];
    e.owner = owner;
    e.id = id;
    e.peer = peer;
    e.wireRef = st == NO_ERROR;
    e.dead = st != NO_ERROR;
    sp<BpBinder> result = new BpBinder(handle);
    e.raw = result.get();
    e.proxy = result;
    // May overwrite the key of a proxy that is still being destroyed. That proxy's proxyGone
    // compares the handle before erasing, so this newer mapping survives.
    mByKey[{owner, id}] = handle;
    handlesChanged();
    if (e.dead) BinderRuntime::markDead(result.get());
    return result;
}

bool ObjectTable::target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id) {
    uint64_t generation;
    return target(handle, peer, id, &generation);
}

bool ObjectTable::target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id,
                         uint64_t* generation) {
    Lock l(mHandleLock, Rank::Handles);
    *generation = mHandlesGeneration.load(std::memory_order_relaxed);
    // Handle 0 is refused here as well: runtime::target answers it from the context peer, and
    // handlesGeneration does not follow its changes.
    if (handle <= 0 || static_cast<size_t>(handle) >= mHandles.size()) return false;
    const HandleEntry& e = mHandles[static_cast<size_t>(handle)];
    if (e.peer == nullptr || e.dead) return false;
    *peer = e.peer;
    *id = e.id;
    return true;
}

bool ObjectTable::handleAlive(int32_t handle) {
    Lock l(mHandleLock, Rank::Handles);
    if (handle < 0 || static_cast<size_t>(handle) >= mHandles.size()) return false;
    return !mHandles[static_cast<size_t>(handle)].dead;
}

sp<IBinder> ObjectTable::strongProxy(int32_t handle) {
    Lock l(mHandleLock, Rank::Handles);
    if (handle < 0 || static_cast<size_t>(handle) >= mHandles.size()) return nullptr;
    HandleEntry& e = mHandles[static_cast<size_t>(handle)];
    sp<BpBinder> b = e.proxy.promote();
    // Only handle 0 can be given a new proxy on demand, as its entry outlives its proxies. For
    // another handle, null means the proxy is gone.
    if (b == nullptr && handle == 0) {
        b = new BpBinder(0);
        e.raw = b.get();
        e.proxy = b;
        if (e.dead) BinderRuntime::markDead(b.get());
    }
    return b;
}

void ObjectTable::unlistHandle(const Peer* peer, int32_t handle) {
    auto it = mHandlesOf.find(peer);
    if (it == mHandlesOf.end()) return;
    auto& hs = it->second;
    hs.erase(std::remove(hs.begin(), hs.end(), handle), hs.end());
    if (hs.empty()) mHandlesOf.erase(it);
}

// Unlinks a dying proxy and recycles its handle. The owner is to be told only if it counted a
// reference and the handle is not dead; *peer and *id carry what the message needs, so the caller
// can send it after the lock is released.
bool ObjectTable::proxyGone(BpBinder* proxy, std::shared_ptr<Peer>* peer, uint64_t* id) {
    Lock l(mHandleLock, Rank::Handles);
    const int32_t handle = proxy->handle();
    if (handle < 0 || static_cast<size_t>(handle) >= mHandles.size()) return false;
    HandleEntry& e = mHandles[static_cast<size_t>(handle)];
    // Handle 0 may already belong to a newer proxy, through strongProxy or replaceContext; the
    // late end of the old one must not clear that entry.
    if (e.raw != proxy) return false;
    e.raw = nullptr;
    e.proxy.clear();
    // Entry 0 is permanent: it keeps its peer and never joins the free list.
    if (handle == 0) return false;
    const bool release = e.wireRef && !e.dead;
    *peer = std::move(e.peer);
    *id = e.id;
    auto it = mByKey.find({e.owner, e.id});
    if (it != mByKey.end() && it->second == handle) mByKey.erase(it);
    // The entry is free for the next proxy.
    if (*peer != nullptr) unlistHandle(peer->get(), handle);
    // Reset only after the owner, id and flags above have been used. Once the handle is on the
    // free list, addProxy may hand it out again.
    e = HandleEntry{};
    mFreeHandles.push_back(handle);
    handlesChanged();
    return release && *peer != nullptr;
}

std::shared_ptr<Peer> ObjectTable::contextPeer() {
    Lock l(mHandleLock, Rank::Handles);
    return mHandles[0].peer;
}

bool ObjectTable::contextStale(const std::string& path) {
    Lock l(mHandleLock, Rank::Handles);
    const HandleEntry& e = mHandles[0];
    // With no peer yet the answer is false: there is nothing to replace.
    return e.peer != nullptr && (e.dead || e.peer->dead() || e.peer->path() != path);
}

std::shared_ptr<Peer> ObjectTable::replaceContext(const std::shared_ptr<Peer>& old,
                                                  const std::shared_ptr<Peer>& fresh) {
    Lock l(mHandleLock, Rank::Handles);
    HandleEntry& e = mHandles[0];
    // Works as a compare-and-swap: if two threads both saw `old`, the first installs its peer and
    // the second gets that one back, so both go on with the same peer.
    if (e.peer != old) return e.peer;  // another thread was first
    e.peer = fresh;
    e.owner = fresh->pid();
    e.id = 0;
    // If the entry was not dead, its proxy is kept and reaches the new peer, because handle 0 is
    // resolved to the current peer at each lookup.
    if (e.dead) {
        // Proxies of the old one stay dead; the next lookup makes a live one.
        e.dead = false;
        e.raw = nullptr;
        e.proxy.clear();
    }
    return fresh;
}

void ObjectTable::forgetPeer(const std::shared_ptr<Peer>& peer, std::vector<sp<BpBinder>>* dead,
                             std::vector<sp<BBinder>>* drop) {
    {
        // Only that peer's handles (and the context object's, when it was the context manager).
        Lock l(mHandleLock, Rank::Handles);
        std::vector<int32_t> hs;
        auto of = mHandlesOf.find(peer.get());
        if (of != mHandlesOf.end()) {
            hs.swap(of->second);
            mHandlesOf.erase(of);
        }
        // Handle 0 is not in mHandlesOf, which addProxy fills only with the handles it makes, so
        // it is added by hand.
        if (mHandles[0].peer == peer) hs.push_back(0);
        for (int32_t h : hs) {
            HandleEntry& e = mHandles[static_cast<size_t>(h)];
            if (e.peer != peer || e.dead) continue;
            // The entry is marked but not freed: live proxies still carry this number, and it may
            // be reused only once proxyGone has run.
            e.dead = true;
            if (h != 0) handlesChanged();
            sp<BpBinder> b = e.proxy.promote();
            // Handing the strong reference to the caller keeps it from being the last one dropped
            // here, which would run the proxy's destructor under mHandleLock.
            if (b != nullptr) dead->push_back(b);
            auto it = mByKey.find({e.owner, e.id});
            // With the key gone, a later addProxy for the same pid and id makes a fresh handle
            // instead of finding the dead proxy.
            if (it != mByKey.end() && it->second == h) mByKey.erase(it);
        }
    }
    // Only the objects that peer held.
    Lock l(mExportLock, Rank::Exports);
    auto held = mHeldBy.find(peer->pid());
    if (held == mHeldBy.end()) return;
    for (uint64_t id : held->second) {
        auto x = mExports.find(id);
        if (x == mExports.end()) continue;  // the object is gone already
        Export& e = x->second;
        if (e.counts.erase(peer->pid()) != 0 && e.counts.empty() && !e.pinned) {
            drop->push_back(std::move(e.holder));
        }
    }
    mHeldBy.erase(held);
}

namespace runtime {

// Writes the owner's pid into `binder` and the object's id into `cookie`. An object with id 9 in
// process 100 travels as (100, 9) whoever sends it; process 100 resolves that to its own object,
// others to a proxy. `binder` must not be null, as it is dereferenced at once.
status_t flatten(const sp<IBinder>& binder, bool weak, flat_binder_object* out) {
    ProcessState::Impl* p = process();
    BBinder* local = binder->localBinder();
    if (local != nullptr) {
        out->type = weak ? BINDER_TYPE_WEAK_BINDER : BINDER_TYPE_BINDER;
        out->binder = static_cast<uint64_t>(p->selfPid());
        out->cookie = p->objects().exportId(local);
        return NO_ERROR;
    }
    BpBinder* remote = binder->remoteBinder();
    if (remote == nullptr) return BAD_TYPE;
    std::shared_ptr<Peer> peer;
    uint64_t id = 0;
    if (!target(remote->handle(), &peer, &id)) {
        // A proxy whose owner cannot be named travels as a null binder.
        out->type = weak ? BINDER_TYPE_WEAK_BINDER : BINDER_TYPE_BINDER;
        out->binder = 0;
        out->cookie = 0;
        return NO_ERROR;
    }
    out->type = weak ? BINDER_TYPE_WEAK_HANDLE : BINDER_TYPE_HANDLE;
    out->binder = static_cast<uint64_t>(peer->pid());
    out->cookie = id;
    return NO_ERROR;
}

void forgetLocal(BBinder* binder) {
    // An object can be destroyed when there is no runtime in the process; then there is no table
    // to clear.
    ProcessState::Impl* p = processIfAny();
    if (p != nullptr) p->objects().forgetLocal(binder);
}

bool target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id) {
    ProcessState::Impl* p = process();
    if (handle == 0) {
        *peer = p->contextPeer();
        *id = 0;
        return *peer != nullptr && !(*peer)->dead();
    }
    return p->objects().target(handle, peer, id);
}

bool handleAlive(int32_t handle) { return process()->objects().handleAlive(handle); }

void proxyGone(BpBinder* proxy) {
    ProcessState::Impl* p = processIfAny();
    if (p == nullptr) return;
    std::shared_ptr<Peer> peer;
    uint64_t id = 0;
    if (p->objects().proxyGone(proxy, &peer, &id)) {
        p->sendControl(peer, wire::header(wire::RELEASE, 1, id));
    }
}

// ---- received object tables

namespace {

// adopt's part for a message with binder objects.
__attribute__((noinline)) status_t adoptObjects(Message* msg, Parcel* out) {
    // Resolves every object before `out` is touched. On a refusal the data still belongs to `msg`,
    // whose destructor frees it, and the references gathered in `found` are dropped.
    ProcessState::Impl* p = process();
    const size_t size = msg->h.dataSize;
    std::vector<size_t> offsets;
    std::vector<sp<IBinder>> found;
    offsets.reserve(msg->offsets.size());
    found.reserve(msg->offsets.size());
    uint64_t end = 0;
    for (uint64_t off : msg->offsets) {
        // As the driver does: every object lies inside the data, aligned, in order, apart.
        // Compared without adding to `off`, which could wrap past 2^64.
        if (off % 4 != 0 || off < end || off > size || size - off < sizeof(flat_binder_object)) {
            return BAD_VALUE;
        }
        end = off + sizeof(flat_binder_object);
        flat_binder_object flat;
        // Copied out because offsets are only multiples of 4, which need not suit the struct's
        // 64-bit fields.
        memcpy(&flat, msg->data + off, sizeof(flat));
        if (flat.type != BINDER_TYPE_BINDER && flat.type != BINDER_TYPE_HANDLE &&
            flat.type != BINDER_TYPE_WEAK_BINDER && flat.type != BINDER_TYPE_WEAK_HANDLE) {
            return BAD_VALUE;
        }
        // Zero names no process, and a larger value would not fit a positive pid_t.
        if (flat.binder == 0 || flat.binder > 0x7fffffff) return BAD_VALUE;
        const pid_t owner = static_cast<pid_t>(flat.binder);
        sp<IBinder> b;
        // The pid alone decides between local object and proxy; the type was written from the
        // sender's point of view, so a handle there may be an object of this process.
        if (owner == p->selfPid()) {
            b = p->objects().localObject(flat.cookie);
            if (b == nullptr) return BAD_VALUE;
        } else {
            status_t err = NO_ERROR;
            b = p->proxyFor(owner, flat.cookie, &err);
            if (err != NO_ERROR || b == nullptr) return BAD_VALUE;
        }
        offsets.push_back(static_cast<size_t>(off));
        found.push_back(b);
    }
    BinderRuntime::take(out, msg->data, size, offsets, &found);
    // The buffer has passed to `out`; left set, it would be freed a second time by the Message.
    msg->data = nullptr;
    return NO_ERROR;
}

}  // namespace

BINDER_HOT status_t adopt(Message* msg, Parcel* out) {
    if (!msg->offsets.empty()) return adoptObjects(msg, out);
    BinderRuntime::take(out, msg->data, msg->h.dataSize);
    msg->data = nullptr;
    return NO_ERROR;
}

// Copies the bytes first, since adopt takes over a malloc'd buffer while the caller keeps its own.
// If adopt refuses the objects, the copy is freed with `msg`.
status_t adoptBytes(const uint8_t* data, size_t size, const uint64_t* offsets, size_t count,
                    Parcel* out) {
    if (size > wire::kMaxPayload || count > wire::kMaxPayload / sizeof(uint64_t)) return BAD_VALUE;
    Message msg;
    msg.h.dataSize = static_cast<uint32_t>(size);
    msg.h.objCount = static_cast<uint32_t>(count);
    if (size > 0) {
        msg.data = static_cast<uint8_t*>(malloc(size));
        if (msg.data == nullptr) return NO_MEMORY;
        memcpy(msg.data, data, size);
    }
    msg.offsets.assign(offsets, offsets + count);
    return adopt(&msg, out);
}

std::vector<sp<IBinder>> binders(const Parcel& p) {
    std::vector<sp<IBinder>> out;
    for (size_t i = 0; i < BinderRuntime::objectCount(p); i++) {
        // Strong references in table order, so the binders stay alive while the caller keeps the
        // vector.
        out.push_back(BinderRuntime::objectBinder(p, i));
    }
    return out;
}

}  // namespace runtime
}  // namespace android
