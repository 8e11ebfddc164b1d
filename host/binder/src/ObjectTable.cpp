// The object table: local objects known to other processes (random ids, per-process reference
// counts), remote handles and their proxies, flattening of binders into parcels and the
// adoption of received object tables.
#include "ObjectTable.h"

#include <string.h>
#include <sys/random.h>

#include <log/log.h>

#include "BinderRuntime.h"
#include "Decode.h"
#include "Runtime.h"

#undef LOG_TAG
#define LOG_TAG "ProcessState"

namespace android {

using Impl = ProcessState::Impl;

// ---- local objects

status_t Impl::acquireLocal(uint64_t id, pid_t pid) {
    sp<BBinder> keep;  // released after the lock: it may be the last reference
    Lock l(exportLock, Rank::Exports);
    auto it = exports.find(id);
    if (it == exports.end()) return NAME_NOT_FOUND;
    keep = it->second.weak.promote();
    if (keep == nullptr) return NAME_NOT_FOUND;
    it->second.counts[pid]++;
    if (it->second.holder == nullptr) it->second.holder = keep;
    return NO_ERROR;
}

void Impl::releaseLocal(uint64_t id, pid_t pid, int64_t n) {
    sp<BBinder> drop;
    {
        Lock l(exportLock, Rank::Exports);
        auto it = exports.find(id);
        if (it == exports.end()) return;
        Export& e = it->second;
        auto c = e.counts.find(pid);
        if (c == e.counts.end()) return;
        c->second -= n;
        if (c->second <= 0) e.counts.erase(c);
        if (e.counts.empty() && !e.pinned) drop = std::move(e.holder);
    }
    // `drop` may run the object's destructor: outside the lock.
}

sp<BBinder> Impl::localObject(uint64_t id) {
    Lock l(exportLock, Rank::Exports);
    auto it = exports.find(id);
    if (it == exports.end()) return nullptr;
    return it->second.weak.promote();
}

uint64_t Impl::randomId() {
    uint64_t v = 0;
    if (getrandom(&v, sizeof(v), 0) != sizeof(v)) {
        // No entropy source: still distinct, only guessable.
        v = (static_cast<uint64_t>(selfPid) << 32) ^ nextExportId++;
    }
    return v;
}

// ---- remote handles

sp<IBinder> Impl::proxyFor(pid_t owner, uint64_t id, status_t* err) {
    *err = NO_ERROR;
    {
        Lock l(handleLock, Rank::Handles);
        auto it = byKey.find({owner, id});
        if (it != byKey.end()) {
            HandleEntry& e = handles[static_cast<size_t>(it->second)];
            sp<BpBinder> b = e.proxy.promote();
            if (b != nullptr) return b;
        }
    }
    std::shared_ptr<Peer> peer = peerFor(owner);
    const status_t st = acquireRemote(peer, id);
    if (st == NAME_NOT_FOUND) {
        // The owner lives but has no such object: a forged reference.
        *err = BAD_VALUE;
        return nullptr;
    }
    sp<BpBinder> result;
    bool extraRef = false;
    {
        Lock l(handleLock, Rank::Handles);
        auto it = byKey.find({owner, id});
        if (it != byKey.end()) {
            HandleEntry& e = handles[static_cast<size_t>(it->second)];
            result = e.proxy.promote();
            if (result != nullptr) extraRef = st == NO_ERROR;
        }
        if (result == nullptr) {
            const int32_t handle = static_cast<int32_t>(handles.size());
            handles.emplace_back();
            HandleEntry& e = handles.back();
            e.owner = owner;
            e.id = id;
            e.peer = peer;
            e.wireRef = st == NO_ERROR;
            e.dead = st != NO_ERROR;
            result = new BpBinder(handle);
            e.raw = result.get();
            e.proxy = result;
            byKey[{owner, id}] = handle;
            if (e.dead) BinderRuntime::markDead(result.get());
        }
    }
    if (extraRef) sendControl(peer, wire::RELEASE, 1, id);
    return result;
}

namespace runtime {

status_t flatten(const sp<IBinder>& binder, bool weak, flat_binder_object* out) {
    Impl* p = process();
    BBinder* local = binder->localBinder();
    if (local != nullptr) {
        Lock l(p->exportLock, Rank::Exports);
        std::atomic<uint64_t>& exportId = BinderRuntime::exportId(local);
        uint64_t id = exportId.load();
        const bool known = id != 0 || (p->exports.count(0) != 0 && p->exports[0].raw == local);
        if (!known) {
            // Random ids: another process cannot name an object nobody gave it.
            do {
                id = p->randomId();
            } while (id == 0 || p->exports.count(id) != 0);
            exportId.store(id);
            Impl::Export& e = p->exports[id];
            e.raw = local;
            e.weak = local;
        }
        out->type = weak ? BINDER_TYPE_WEAK_BINDER : BINDER_TYPE_BINDER;
        out->binder = static_cast<uint64_t>(p->selfPid);
        out->cookie = id;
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
    out->binder = static_cast<uint64_t>(peer->pid);
    out->cookie = id;
    return NO_ERROR;
}

void forgetLocal(BBinder* binder) {
    Impl* p = processIfAny();
    if (p == nullptr) return;
    const uint64_t id = BinderRuntime::exportId(binder).load();
    if (id == 0) return;
    Lock l(p->exportLock, Rank::Exports);
    auto it = p->exports.find(id);
    if (it != p->exports.end() && it->second.raw == binder) p->exports.erase(it);
}

bool target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id) {
    Impl* p = process();
    if (handle == 0) {
        *peer = p->contextPeer();
        *id = 0;
        return *peer != nullptr && !(*peer)->dead.load();
    }
    Lock l(p->handleLock, Rank::Handles);
    if (handle < 0 || static_cast<size_t>(handle) >= p->handles.size()) return false;
    const Impl::HandleEntry& e = p->handles[static_cast<size_t>(handle)];
    if (e.peer == nullptr || e.dead) return false;
    *peer = e.peer;
    *id = e.id;
    return true;
}

bool handleAlive(int32_t handle) {
    Impl* p = process();
    Lock l(p->handleLock, Rank::Handles);
    if (handle < 0 || static_cast<size_t>(handle) >= p->handles.size()) return false;
    return !p->handles[static_cast<size_t>(handle)].dead;
}

void proxyGone(BpBinder* proxy) {
    Impl* p = processIfAny();
    if (p == nullptr) return;
    std::shared_ptr<Peer> peer;
    uint64_t id = 0;
    bool release = false;
    {
        Lock l(p->handleLock, Rank::Handles);
        const int32_t handle = proxy->handle();
        if (handle < 0 || static_cast<size_t>(handle) >= p->handles.size()) return;
        Impl::HandleEntry& e = p->handles[static_cast<size_t>(handle)];
        if (e.raw != proxy) return;
        e.raw = nullptr;
        e.proxy.clear();
        if (handle == 0) return;
        release = e.wireRef && !e.dead;
        e.wireRef = false;
        peer = std::move(e.peer);
        id = e.id;
        auto it = p->byKey.find({e.owner, e.id});
        if (it != p->byKey.end() && it->second == handle) p->byKey.erase(it);
    }
    if (release && peer != nullptr) p->sendControl(peer, wire::RELEASE, 1, id);
}

void forgetPeer(Impl* p, const std::shared_ptr<Peer>& peer, std::vector<sp<BpBinder>>* dead,
                std::vector<sp<BBinder>>* drop) {
    {
        Lock l(p->handleLock, Rank::Handles);
        for (size_t h = 0; h < p->handles.size(); h++) {
            Impl::HandleEntry& e = p->handles[h];
            if (e.peer != peer || e.dead) continue;
            e.dead = true;
            sp<BpBinder> b = e.proxy.promote();
            if (b != nullptr) dead->push_back(b);
            auto it = p->byKey.find({e.owner, e.id});
            if (it != p->byKey.end() && it->second == static_cast<int32_t>(h)) p->byKey.erase(it);
        }
    }
    Lock l(p->exportLock, Rank::Exports);
    for (auto& x : p->exports) {
        Impl::Export& e = x.second;
        if (e.counts.erase(peer->pid) != 0 && e.counts.empty() && !e.pinned) {
            drop->push_back(std::move(e.holder));
        }
    }
}

// ---- received object tables

status_t adopt(Message* msg, Parcel* out) {
    Impl* p = process();
    const size_t size = msg->h.dataSize;
    std::vector<size_t> offsets;
    std::vector<sp<IBinder>> found;
    offsets.reserve(msg->offsets.size());
    found.reserve(msg->offsets.size());
    uint64_t end = 0;
    for (uint64_t off : msg->offsets) {
        // As the driver does: every object lies inside the data, aligned, in order, apart.
        if (off % 4 != 0 || off < end || off + sizeof(flat_binder_object) > size) return BAD_VALUE;
        end = off + sizeof(flat_binder_object);
        flat_binder_object flat;
        memcpy(&flat, msg->data + off, sizeof(flat));
        if (flat.type != BINDER_TYPE_BINDER && flat.type != BINDER_TYPE_HANDLE &&
            flat.type != BINDER_TYPE_WEAK_BINDER && flat.type != BINDER_TYPE_WEAK_HANDLE) {
            return BAD_VALUE;
        }
        if (flat.binder == 0 || flat.binder > 0x7fffffff) return BAD_VALUE;
        const pid_t owner = static_cast<pid_t>(flat.binder);
        sp<IBinder> b;
        if (owner == p->selfPid) {
            b = p->localObject(flat.cookie);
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
    msg->data = nullptr;
    return NO_ERROR;
}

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
        out.push_back(BinderRuntime::objectBinder(p, i));
    }
    return out;
}

}  // namespace runtime
}  // namespace android
