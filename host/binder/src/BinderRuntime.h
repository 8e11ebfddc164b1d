// Internals shared by the runtime's classes.
#pragma once

#include <binder/Binder.h>
#include <binder/BpBinder.h>
#include <binder/Parcel.h>

namespace android {

class BinderRuntime {
public:
    // Fills the flat object for a non-null binder written into a parcel.
    static status_t flatten(const sp<IBinder>& binder, bool weak, flat_binder_object* out);
    // A local object is being destroyed: other processes can no longer reach it.
    static void forgetLocal(BBinder* binder);
};

}  // namespace android
