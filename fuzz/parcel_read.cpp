// A Parcel set from received bytes, read by a sequence of typed reads (and the odd write, as a
// reply built on a request would) chosen by the input: the public Parcel interface only.
#include <binder/Parcel.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <utils/String16.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using android::Parcel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::vector<uint8_t> ops = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 48));
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    Parcel p;
    if (p.setData(bytes.data(), bytes.size()) != android::NO_ERROR) return 0;
    uint8_t sink[64];
    size_t len = 0;
    for (size_t i = 0; i < ops.size(); i++) {
        const uint8_t arg = i + 1 < ops.size() ? ops[i + 1] : 0;
        switch (ops[i] % 22) {
            case 0: p.readInt32(); break;
            case 1: p.readUint32(); break;
            case 2: p.readInt64(); break;
            case 3: p.readUint64(); break;
            case 4: p.readFloat(); break;
            case 5: p.readDouble(); break;
            case 6: p.readIntPtr(); break;
            case 7: p.readBool(); break;
            case 8: p.readCString(); break;
            case 9: p.readString8(); break;
            case 10: p.readString16(); break;
            case 11: p.readString16Inplace(&len); break;
            case 12: p.readStrongBinder(); break;
            case 13: p.readWeakBinder(); break;
            case 14: p.readExceptionCode(); break;
            case 15: p.readInplace(arg); break;
            case 16: p.read(sink, arg % sizeof sink); break;
            case 17: p.setDataPosition(arg); break;
            case 18: p.writeInt32(arg); break;
            case 19: p.writeString16(android::String16("reply")); break;
            case 20: p.dataAvail(); p.dataPosition(); break;
            case 21: p.setDataPosition(p.dataPosition() + arg % 4); break;  // off the 4-byte grid
        }
    }
    return 0;
}
