// The debug-build check of the lock order written down in LockOrder.h.
#include "LockOrder.h"

#ifndef NDEBUG

#include <log/log.h>
#include <stdlib.h>

#undef LOG_TAG
#define LOG_TAG "ProcessState"

namespace android {
namespace lockorder {

namespace {

// The ranks this thread holds, in the order taken (so ascending while the order is kept).
thread_local Rank tHeld[16];
thread_local int tDepth = 0;

}  // namespace

Held::Held(Rank rank) : mRank(rank) {
    if (tDepth > 0 && tHeld[tDepth - 1] >= rank) {
        ALOGE("lock order: rank %d taken while holding rank %d", static_cast<int>(rank),
              static_cast<int>(tHeld[tDepth - 1]));
        abort();
    }
    if (tDepth < 16) tHeld[tDepth] = rank;
    tDepth++;
}

Held::~Held() {
    // Released in reverse, as scoped locks are.
    tDepth--;
    (void)mRank;
}

}  // namespace lockorder
}  // namespace android

#endif
