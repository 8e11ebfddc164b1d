// A received object table: data bytes and object offsets adopted into a Parcel as the runtime
// does for every transaction (bounds, order, alignment, local and remote objects), then its
// binders taken out and released. The input: offset count (last byte), offsets (8 bytes each,
// from the end), data (the rest).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BinderSupport.h"
#include "Decode.h"
#include "ObjectTable.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const fuzz::LocalObject& local = fuzz::localObject();
    FuzzedDataProvider in(bytes, size);
    std::vector<uint64_t> offsets(in.ConsumeIntegralInRange<size_t>(0, 8));
    for (uint64_t& o : offsets) o = in.ConsumeIntegral<uint64_t>();
    std::vector<uint8_t> data = in.ConsumeRemainingBytes<uint8_t>();
    // The stand-ins for this process and its object (see BinderSupport.h).
    for (size_t at = 0; at + sizeof(flat_binder_object) <= data.size(); at += 4) {
        flat_binder_object f;
        memcpy(&f, data.data() + at, sizeof f);
        if (f.binder != fuzz::kThisProcess) continue;
        f.binder = local.flat.binder;
        if (f.cookie == fuzz::kThisObject) f.cookie = local.flat.cookie;
        memcpy(data.data() + at, &f, sizeof f);
    }
    Parcel p;
    if (runtime::adoptBytes(data.data(), data.size(), offsets.data(), offsets.size(), &p) != NO_ERROR) return 0;
    for (const sp<IBinder>& b : runtime::binders(p)) {
        if (b != nullptr) b->localBinder();
    }
    p.setDataPosition(0);
    p.readStrongBinder();
    p.readWeakBinder();
    return 0;
}
