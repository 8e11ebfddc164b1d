// One local object of the harness process, known to the runtime, that inputs can name: in the
// inputs, owner 0xFFFFFFFF stands for this process and id 0xFFFFFFFF for this object (their
// real values change from run to run).
#pragma once

#include <binder/Binder.h>
#include <binder/Parcel.h>

#include <cstdint>

#include "FuzzSupport.h"
#include "ObjectTable.h"

namespace fuzz {

inline constexpr uint64_t kThisProcess = 0xFFFFFFFF;
inline constexpr uint64_t kThisObject = 0xFFFFFFFF;

struct LocalObject {
    android::sp<android::BBinder> binder;
    android::flat_binder_object flat{};
};

inline const LocalObject& localObject() {
    static const LocalObject o = [] {
        boardRoot();
        LocalObject l;
        l.binder = new android::BBinder();
        android::runtime::flatten(l.binder, false, &l.flat);
        return l;
    }();
    return o;
}

}  // namespace fuzz
