// The player's own parameter roles, beyond the framework's general ones.
#pragma once

#include <binder/Parcel.h>
#include <clientframework/Shape.h>
#include <utils/Errors.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

namespace clientframework {

// A memory image of N bytes read into the caller's buffer behind a pointer. A reply too short
// leaves the buffer as it was; a null pointer is not written through.
template <size_t N>
struct RawBytesOut : NoWire {
    using Local = std::array<uint8_t, N>;
    template <class P> static constexpr bool fits = isPtr<P, uint8_t>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        std::vector<uint8_t> v(N);
        if (r.read(v.data(), N) != android::NO_ERROR) return;
        if (uint8_t* p = std::get<I>(a)) std::memcpy(p, v.data(), N);
    }
    template <size_t I, class L> static uint8_t* pass(L& l) { return std::get<I>(l).data(); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { r->write(std::get<I>(l).data(), N); }
};

// An output the proxy does not send but the stub reads from the request (0 when absent) and
// hands to the operation, then answers like any output.
template <class T>
struct StubOut : Out<T> {
    template <size_t I, class L> static bool load(const Parcel& d, L& l) { return loadValue(d, std::get<I>(l)); }
};

}  // namespace clientframework
