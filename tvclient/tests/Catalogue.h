// The tests' list of ITvManager methods, made from the interface table, and a way to call each
// with sample arguments, returning the readable form of what the request should carry.
#pragma once

#include <binder/IBinder.h>
#include <tvmanager/ITvManager.h>
#include <tvmanager/TvManager.h>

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

template <class T>
T sampleValue(int seed) {
    if constexpr (std::is_same_v<T, bool>) {
        return seed % 2 == 1;
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(seed % 13 + 1);  // small enough to size a sample buffer
    } else if constexpr (std::is_same_v<T, String8>) {
        return String8(("s" + std::to_string(seed)).c_str());
    } else if constexpr (IsRecord<T>::value) {
        T v{};
        int k = seed;
        std::apply([&](auto... m) { ((assignSample(v.*m, k++)), ...); }, Fields<T>::members);
        return v;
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
struct Sample;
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

// Calls `f` with sample arguments for the shape; returns what the request should carry.
template <class R, class... C, class F, size_t... I>
std::string callShape(Shape<R, C...>*, int seed, F&& f, std::index_sequence<I...>) {
    std::tuple<Sample<C>...> s{Sample<C>(seed + static_cast<int>(I))...};
    const std::string expected = Shape<R, C...>::sent(std::forward_as_tuple(std::get<I>(s).arg()...));
    f(std::get<I>(s).arg()...);
    return expected;
}
template <class S, class F>
std::string callWithSamples(int seed, F&& f) {
    return callShape(static_cast<S*>(nullptr), seed, f, std::make_index_sequence<std::tuple_size_v<typename S::Locals>>{});
}

struct Entry {
    uint32_t code;
    const char* constant;
    const char* name;
    uint32_t flags;
    bool facade;  // has a facade forwarder (all but disconnect)
    std::function<std::string(android::ITvManager&)> callConnection;
    std::function<std::string()> callFacade;
};

#define CATALOGUE_FACADE_FORWARD(code, name) \
    [] { return callWithSamples<TVMANAGER_SHAPE(code)>(code, [](auto&&... a) { return android::TvManager::name(a...); }); }
#define CATALOGUE_FACADE_SOURCE(code, name) CATALOGUE_FACADE_FORWARD(code, name)
#define CATALOGUE_FACADE_OWN(code, name) [] { return std::string(); }
#define CATALOGUE_ENTRY(code, constant, name, shape, params, args, none, flags, facade)                  \
    Entry{code, #constant, #name, TVMANAGER_FLAGS_##flags, std::string(#facade) != "OWN",                \
          [](android::ITvManager& tm) {                                                                  \
              return callWithSamples<TVMANAGER_SHAPE(code)>(code, [&](auto&&... a) { return tm.name(a...); }); \
          },                                                                                             \
          CATALOGUE_FACADE_##facade(code, name)},

inline const std::vector<Entry>& all() {
    static const std::vector<Entry> entries = {TVMANAGER_METHODS(CATALOGUE_ENTRY)};
    return entries;
}

}  // namespace catalogue
