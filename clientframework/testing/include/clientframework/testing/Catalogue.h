// The tests' list of an interface's methods, made from its table, and a way to call each with
// sample arguments, returning the readable form of what the request should carry. Every
// parameter role needs a Sample here: a role without one does not compile.
#pragma once

#include <binder/IBinder.h>
#include <clientframework/Interface.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace catalogue {

using namespace clientframework;
using android::String8;

template <class F>
void assignSample(F& field, int seed);

// The descriptor of the interface being called, for pass-through requests built as samples.
inline const android::String16*& currentDescriptor() {
    thread_local const android::String16* d = nullptr;
    return d;
}

template <class Item>
struct IsCountedList : std::false_type {};
template <auto C, auto A>
struct IsCountedList<CountedList<C, A>> : std::true_type {
    // Two entries, so that order and count both show.
    template <class R>
    static void sample(R& v, int seed) {
        v.*C = 2;
        for (int k = 0; k < 2; ++k) assignSample((v.*A)[k], seed + k);
    }
};

// A record with distinct values in the fields of field list L.
template <class T, class L>
T sampleRecord(int seed) {
    T v{};
    int k = seed;
    auto one = [&](auto m) {
        using Item = decltype(m);
        if constexpr (std::is_member_object_pointer_v<Item>) assignSample(v.*m, k++);
        else IsCountedList<Item>::sample(v, k++);
    };
    std::apply([&](auto... m) { (one(m), ...); }, L::members);
    return v;
}

template <class T>
T sampleValue(int seed) {
    if constexpr (std::is_same_v<T, bool>) {
        return seed % 2 == 1;
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(seed % 13 + 1);  // small enough to size a sample buffer
    } else if constexpr (std::is_same_v<T, String8>) {
        return String8(("s" + std::to_string(seed)).c_str());
    } else if constexpr (IsRecord<T>::value) {
        return sampleRecord<T, Fields<T>>(seed);
    }
}
template <class F>
void assignSample(F& field, int seed) {
    if constexpr (std::is_array_v<F>) {
        for (auto& e : field) e = sampleValue<std::remove_reference_t<decltype(e)>>(seed++);
    } else {
        field = sampleValue<F>(seed);
    }
}

constexpr size_t kSampleBuffer = 16;

template <class C>
struct Sample {
    static_assert(sizeof(C) == 0, "a parameter role without a sample: add its Sample here");
};
template <class T>
struct Sample<In<T>> {
    T v;
    explicit Sample(int seed) : v(sampleValue<T>(seed)) {}
    T& arg() { return v; }
};
template <class T>
struct Sample<InOut<T>> : Sample<In<T>> {
    using Sample<In<T>>::Sample;
};
template <int32_t Cap>
struct Sample<Count<Cap>> : Sample<In<int32_t>> {
    explicit Sample(int) : Sample<In<int32_t>>(0) { v = 0; }
};
template <class T>
struct Sample<Out<T>> {
    T v{};
    explicit Sample(int) {}
    T& arg() { return v; }
};
template <class T>
struct Sample<OutPtr<T>> {
    T v{};
    explicit Sample(int) {}
    T* arg() { return &v; }
};
template <class T, size_t N>
struct Sample<OutArray<T, N>> {
    std::array<T, N> v{};
    explicit Sample(int) {}
    T* arg() { return v.data(); }
};
template <size_t S>
struct Sample<InBytes<S>> {
    std::vector<uint8_t> v;
    explicit Sample(int seed) : v(kSampleBuffer) {
        for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<uint8_t>(seed * 31 + k * 7);
    }
    uint8_t* arg() { return v.data(); }
};
template <size_t S>
struct Sample<OutBytes<S>> {
    std::vector<uint8_t> v = std::vector<uint8_t>(kSampleBuffer);
    explicit Sample(int) {}
    uint8_t* arg() { return v.data(); }
};

template <class T, class L>
struct Sample<InAs<T, L>> {
    T v;
    explicit Sample(int seed) : v(sampleRecord<T, L>(seed)) {}
    T& arg() { return v; }
};
template <class T, class L>
struct Sample<OutAs<T, L>> : Sample<Out<T>> {
    using Sample<Out<T>>::Sample;
};
template <class T, class L>
struct Sample<OutPtrAs<T, L>> : Sample<OutPtr<T>> {
    using Sample<OutPtr<T>>::Sample;
};
// A pass-through request: the interface's token and one word.
template <>
struct Sample<InParcel> {
    Parcel v;
    explicit Sample(int seed) {
        if (currentDescriptor() != nullptr) v.writeInterfaceToken(*currentDescriptor());
        v.writeInt32(seed);
        v.setDataPosition(0);
    }
    const Parcel& arg() { return v; }
};
template <>
struct Sample<OutParcel> {
    Parcel v;
    explicit Sample(int) {}
    Parcel* arg() { return &v; }
};
// ---- Place for the samples of the roles still to come (constant argument, caller-sized array).
template <class T, class L>
struct Sample<InOutAs<T, L>> : Sample<InAs<T, L>> {
    using Sample<InAs<T, L>>::Sample;
};
template <class T>
struct Sample<InPtr<T>> : Sample<In<T>> {
    using Sample<In<T>>::Sample;
    T* arg() { return &this->v; }
};
template <class T>
struct Sample<InOutPtr<T>> : Sample<InPtr<T>> {
    using Sample<InPtr<T>>::Sample;
};

// Calls `f` with sample arguments for the shape; returns what the request should carry.
template <class R, class... C, class F, size_t... N>
std::string callShape(Shape<R, C...>*, int seed, F&& f, std::index_sequence<N...>) {
    std::tuple<Sample<C>...> s(seed + static_cast<int>(N)...);
    (void)s;
    const std::string expected = Shape<R, C...>::sent(std::forward_as_tuple(std::get<N>(s).arg()...));
    f(std::get<N>(s).arg()...);
    return expected;
}
template <class S, class F>
std::string callWithSamples(int seed, F&& f, const android::String16* descriptor = nullptr) {
    currentDescriptor() = descriptor;
    return callShape(static_cast<S*>(nullptr), seed, f, std::make_index_sequence<std::tuple_size_v<typename S::Locals>>{});
}

template <class IConnection, class Facade>
struct Entry {
    uint32_t code;
    const char* constant;
    const char* name;
    uint32_t flags;
    bool facade;  // has a facade forwarder (not an OWN row)
    std::function<std::string(IConnection&)> callConnection;
    std::function<std::string(Facade*)> callFacadeOn;
    // Through the facade: static facades need no object.
    std::string callFacade(Facade* f = nullptr) const { return callFacadeOn(f); }
};

#define CF_STR_(x) #x
#define CF_STR(x) CF_STR_(x)
#define CATALOGUE_STATIC_FORWARD(X, code, name) \
    [](CF_FIRST(X)*) { return ::catalogue::callWithSamples<CF_SHAPE(CF_SECOND(X), code)>(code, [](auto&&... a) { return CF_FIRST(X)::name(a...); }, &::android::CF_CAT(I, CF_SECOND(X))::descriptor); }
#define CATALOGUE_INSTANCE_FORWARD(X, code, name) \
    [](CF_FIRST(X)* f) { return ::catalogue::callWithSamples<CF_SHAPE(CF_SECOND(X), code)>(code, [&](auto&&... a) { return f->name(a...); }, &::android::CF_CAT(I, CF_SECOND(X))::descriptor); }
#define CATALOGUE_STATIC_OWN(X, code, name) [](CF_FIRST(X)*) { return std::string(); }
#define CATALOGUE_INSTANCE_OWN(X, code, name) CATALOGUE_STATIC_OWN(X, code, name)
#define CATALOGUE_FACADE_(how, kind, X, code, name) CATALOGUE_##how##_##kind(X, code, name)
#define CATALOGUE_FACADE(how, kind, X, code, name) CATALOGUE_FACADE_(how, kind, X, code, name)
#define CATALOGUE_ROW(X, code, constant, name, shape, params, args, none, flags, facade, ...)           \
    ::catalogue::Entry<::android::CF_CAT(I, CF_SECOND(X)), CF_FIRST(X)>{                                           \
        code, #constant, #name, CF_FLAGS_##flags, std::string(CF_STR(CF_BASE_KIND(facade))) != "OWN",    \
        [](::android::CF_CAT(I, CF_SECOND(X)) & tm) {                                                              \
            return ::catalogue::callWithSamples<CF_SHAPE(CF_SECOND(X), code)>(code, [&](auto&&... a) { return tm.name(a...); }, &tm.getInterfaceDescriptor()); \
        },                                                                                              \
        CATALOGUE_FACADE(CF_THIRD(X), CF_BASE_KIND(facade), X, code, name)},

// The entries of interface I whose facade class is Facade (static: operations are static
// members; INSTANCE: called on an object made by the facade's connect()).
#define CF_STATIC_CATALOGUE(Facade, N, TABLE) \
    std::vector<::catalogue::Entry<::android::I##N, Facade>> { TABLE(CATALOGUE_ROW, (Facade, N, STATIC)) }
#define CF_CATALOGUE(Facade, N, TABLE) \
    std::vector<::catalogue::Entry<::android::I##N, Facade>> { TABLE(CATALOGUE_ROW, (Facade, N, INSTANCE)) }

}  // namespace catalogue
