// The one friend of the public classes: accessors of their private parts, nothing else. The
// runtime's logic lives in the files of its concerns (Message, ObjectTable, ThreadPool,
// Endpoint, Transaction).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <atomic>
#include <vector>

#include <binder/Binder.h>
#include <binder/BpBinder.h>
#include <binder/IPCThreadState.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>

#include "LockOrder.h"

namespace android {

class BinderRuntime {
public:
    static ProcessState::Impl* impl(ProcessState* ps) { return ps->mImpl; }
    static IPCThreadState::Impl* impl(IPCThreadState* t) { return t->mImpl; }
    static void destroy(IPCThreadState* t) { delete t; }

    static std::atomic<uint64_t>& exportId(BBinder* b) { return b->mExportId; }

    static void markDead(BpBinder* proxy) {
        Lock l(proxy->mLock, Rank::Proxy);
        proxy->mAlive = false;
    }

    // Parcel: the data bytes written (not the position), its error and its object table.
    static status_t error(const Parcel& p) { return p.mError; }
    static size_t size(const Parcel& p) { return p.mDataSize; }
    static const uint8_t* bytes(const Parcel& p) { return p.mData; }
    static size_t objectCount(const Parcel& p) { return p.mObjects.size(); }
    static size_t objectOffset(const Parcel& p, size_t i) { return p.mObjects[i].offset; }
    static const sp<IBinder>& objectBinder(const Parcel& p, size_t i) {
        return p.mObjects[i].binder;
    }
    // Gives `p` the malloc'd `data` of `size` bytes, without binder objects.
    static void take(Parcel* p, uint8_t* data, size_t size) {
        if (!p->mObjects.empty()) p->mObjects.clear();
        if (!p->mOffsets.empty()) p->mOffsets.clear();
        if (p->mData != nullptr) free(p->mData);
        p->mError = NO_ERROR;
        p->mAllowFds = true;
        p->mData = data;
        p->mDataSize = size;
        p->mDataCapacity = size;
        p->mDataPos = 0;
    }
    // Gives `p` the malloc'd `data` of `size` bytes, with `binders[i]` at `offsets[i]`.
    static void take(Parcel* p, uint8_t* data, size_t size, const std::vector<size_t>& offsets,
                     std::vector<sp<IBinder>>* binders) {
        std::vector<Parcel::Object> objects;
        objects.reserve(offsets.size());
        for (size_t i = 0; i < offsets.size(); i++) {
            objects.push_back(Parcel::Object{offsets[i], std::move((*binders)[i])});
        }
        p->freeData();
        p->mData = data;
        p->mDataSize = size;
        p->mDataCapacity = size;
        p->mDataPos = 0;
        p->mObjects.swap(objects);
    }
};

}  // namespace android
