// The argument machinery of a `...-call` tool: one operation of a facade from the command line,
// its result and outputs printed, for people trying the simulated board. Arguments: numbers,
// true/false, strings as they are, byte buffers as hex ("0a0b0c"). Every parameter role needs an
// Arg here: a role without one does not compile.
//   CF_CALL_TOOL_MAIN_STATIC("tvmanager-call", android::TvManager, TvManager, TVMANAGER_METHODS)
//   CF_CALL_TOOL_MAIN("scanmanager-call", android::ScanManager, ScanManagerImpl, ...)  (connect() first)
#pragma once

#include <utils/RefBase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "clientframework/Interface.h"

namespace clientframework {
namespace calltool {


constexpr size_t kMaxBuffer = 1 << 20;

template <class T>
bool parseFields(const std::vector<std::string>& fields, size_t& next, T& v);

template <class T>
bool parseValue(const char* s, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        v = std::strcmp(s, "true") == 0 || std::strcmp(s, "1") == 0;
        return v || std::strcmp(s, "false") == 0 || std::strcmp(s, "0") == 0;
    } else if constexpr (std::is_integral_v<T>) {
        char* end = nullptr;
        const long long n = std::strtoll(s, &end, 0);
        v = static_cast<T>(n);
        return end != s && *end == '\0';
    } else if constexpr (std::is_enum_v<T>) {
        char* end = nullptr;
        v = static_cast<T>(std::strtoll(s, &end, 0));
        return end != s && *end == '\0';
    } else if constexpr (std::is_same_v<T, String8>) {
        v = String8(s);
        return true;
    } else if constexpr (IsRecord<T>::value) {
        // A record as its fields in declaration order, comma-separated: "2026,12,21,10,20,30".
        std::vector<std::string> fields;
        for (const char* p = s;; ++p) {
            const char* end = std::strchr(p, ',');
            fields.emplace_back(p, end != nullptr ? end : p + std::strlen(p));
            if (end == nullptr) break;
            p = end;
        }
        size_t next = 0;
        return parseFields(fields, next, v) && next == fields.size();
    } else {
        return false;
    }
}

// Takes the fields of `v` (records and arrays flattened) from `fields`, starting at `next`.
template <class T>
bool parseFields(const std::vector<std::string>& fields, size_t& next, T& v) {
    if constexpr (std::is_array_v<T>) {
        for (auto& e : v)
            if (!parseFields(fields, next, e)) return false;
        return true;
    } else if constexpr (IsRecord<T>::value) {
        bool ok = true;
        std::apply([&](auto... m) { ((ok = ok && parseFields(fields, next, v.*m)), ...); }, Fields<T>::members);
        return ok;
    } else {
        return next < fields.size() && parseValue(fields[next++].c_str(), v);
    }
}

std::string hex(const uint8_t* p, size_t n) {
    std::string s;
    char b[3];
    for (size_t k = 0; k < n; ++k) {
        std::snprintf(b, sizeof b, "%02x", p[k]);
        s += b;
    }
    return s;
}

// What one parameter needs from the command line and shows after the call.
template <class C>
struct Arg {
    static_assert(sizeof(C) == 0, "a parameter role the tool cannot take: add its Arg here");
};
template <class T>
struct Arg<In<T>> {
    T v{};
    static constexpr bool takes = true;
    bool parse(const char* s) { return parseValue(s, v); }
    T& arg() { return v; }
    void show(std::string&, size_t) {}
};
template <class T>
struct Arg<InOut<T>> : Arg<In<T>> {
    void show(std::string& s, size_t) {
        s += " ";
        describe(s, this->v);
    }
};
template <int32_t Cap>
struct Arg<Count<Cap>> : Arg<InOut<int32_t>> {};
template <class T>
struct Arg<Out<T>> {
    T v{};
    static constexpr bool takes = false;
    bool parse(const char*) { return true; }
    T& arg() { return v; }
    void show(std::string& s, size_t) {
        s += " ";
        describe(s, v);
    }
};
template <class T>
struct Arg<OutPtr<T>> : Arg<Out<T>> {
    T* arg() { return &this->v; }
};
template <class T, size_t N>
struct Arg<OutArray<T, N>> {
    T v[N] = {};
    static constexpr bool takes = false;
    bool parse(const char*) { return true; }
    T* arg() { return v; }
    void show(std::string& s, size_t) {
        s += " ";
        describe(s, v);
    }
};
// A byte buffer's size is its parameter S; fits() refuses a size the buffer cannot hold.
template <size_t S>
struct Arg<InBytes<S>> {
    std::vector<uint8_t> v;
    static constexpr bool takes = true;
    static constexpr size_t sizeIdx = S;
    bool parse(const char* s) {
        const size_t n = std::strlen(s);
        if (n % 2 != 0 || n / 2 > kMaxBuffer) return false;
        for (size_t k = 0; k < n; k += 2) {
            char b[3] = {s[k], s[k + 1], 0};
            char* end = nullptr;
            v.push_back(static_cast<uint8_t>(std::strtoul(b, &end, 16)));
            if (*end != '\0') return false;
        }
        given = v.size();
        v.resize(kMaxBuffer, 0);  // room for any size; fits() refuses sizes beyond the bytes given
        return true;
    }
    bool fits(size_t size) const { return size <= given; }
    size_t given = 0;
    uint8_t* arg() { return v.data(); }
    void show(std::string&, size_t) {}
};
template <size_t S>
struct Arg<OutBytes<S>> {
    std::vector<uint8_t> v = std::vector<uint8_t>(kMaxBuffer);
    static constexpr bool takes = false;
    static constexpr size_t sizeIdx = S;
    bool parse(const char*) { return true; }
    // The reply is read into the buffer up to the size asked for, whatever the service answers.
    bool fits(size_t size) const { return size <= v.size(); }
    uint8_t* arg() { return v.data(); }
    void show(std::string& s, size_t size) { s += " " + hex(v.data(), size); }
};

template <class T, class L>
struct Arg<InAs<T, L>> : Arg<In<T>> {};
template <class T, class L>
struct Arg<OutAs<T, L>> : Arg<Out<T>> {
    void show(std::string& s, size_t) {
        s += " ";
        describeAs<L>(s, this->v);
    }
};
template <class T, class L>
struct Arg<OutPtrAs<T, L>> : Arg<OutAs<T, L>> {
    T* arg() { return &this->v; }
};

// The interface of the operation being called, for pass-through requests.
inline const android::String16*& descriptor() {
    static const android::String16* d = nullptr;
    return d;
}
// A pass-through request: the interface's token, then int32 words given as one
// comma-separated argument ("-" for none).
template <>
struct Arg<InParcel> {
    Parcel v;
    static constexpr bool takes = true;
    bool parse(const char* s) {
        if (descriptor() != nullptr) v.writeInterfaceToken(*descriptor());
        if (std::strcmp(s, "-") == 0) return true;
        for (const char* p = s; *p != '\0';) {
            char* end = nullptr;
            const long long n = std::strtoll(p, &end, 0);
            if (end == p) return false;
            v.writeInt32(static_cast<int32_t>(n));
            p = *end == ',' ? end + 1 : end;
            if (*end != ',' && *end != '\0') return false;
        }
        return true;
    }
    const Parcel& arg() {
        v.setDataPosition(0);
        return v;
    }
    void show(std::string&, size_t) {}
};
// The reply, shown as its bytes in hex.
template <>
struct Arg<OutParcel> {
    Parcel v;
    static constexpr bool takes = false;
    bool parse(const char*) { return true; }
    Parcel* arg() { return &v; }
    void show(std::string& s, size_t) { s += " " + hex(v.data(), v.dataSize()); }
};
template <class T, class L>
struct Arg<InOutAs<T, L>> : Arg<InAs<T, L>> {
    void show(std::string& s, size_t) {
        s += " ";
        describeAs<L>(s, this->v);
    }
};
template <class T>
struct Arg<InPtr<T>> : Arg<In<T>> {
    T* arg() { return &this->v; }
};
template <class T>
struct Arg<InOutPtr<T>> : Arg<InOut<T>> {
    T* arg() { return &this->v; }
};
template <class T>
struct Arg<In64<T>> : Arg<In<T>> {};
// A memory image as hex, exactly its size.
template <class T>
struct Arg<RawInPtr<T>> {
    T v{};
    static constexpr bool takes = true;
    bool parse(const char* s) {
        Arg<InBytes<0>> bytes;
        if (!bytes.parse(s) || bytes.given != sizeof(T)) return false;
        std::memcpy(&v, bytes.v.data(), sizeof(T));
        return true;
    }
    T* arg() { return &v; }
    void show(std::string&, size_t) {}
};
template <class T>
struct Arg<RawOutPtr<T>> {
    T v{};
    static constexpr bool takes = false;
    bool parse(const char*) { return true; }
    T* arg() { return &v; }
    void show(std::string& s, size_t) { s += " " + hex(reinterpret_cast<const uint8_t*>(&v), sizeof(T)); }
};
// The N values as one comma-separated argument ("1,2,3,4").
template <class T, size_t N>
struct Arg<InArray<T, N>> {
    T v[N] = {};
    static constexpr bool takes = true;
    bool parse(const char* s) {
        const std::string text(s);
        size_t at = 0;
        for (size_t k = 0; k < N; ++k) {
            const size_t comma = text.find(',', at);
            const bool last = k + 1 == N;
            if (last != (comma == std::string::npos)) return false;
            if (!parseValue(text.substr(at, last ? std::string::npos : comma - at).c_str(), v[k])) return false;
            at = comma + 1;
        }
        return true;
    }
    T* arg() { return v; }
    void show(std::string&, size_t) {}
};
// Sized by the caller's count once it is known.
template <class T, size_t S>
struct Arg<OutSized<T, S>> {
    std::vector<T> v;
    static constexpr bool takes = false;
    static constexpr size_t sizeIdx = S;
    bool parse(const char*) { return true; }
    bool fits(size_t size) {
        if (size > kMaxBuffer) return false;
        v.assign(size, T{});
        return true;
    }
    T* arg() { return v.data(); }
    void show(std::string& s, size_t) {
        for (const T& e : v) s += " " + std::to_string(e);
    }
};
// ---- Place for the arguments of the roles still to come (constant argument).

template <class A, class = void>
struct IsBuffer : std::false_type {};
template <class A>
struct IsBuffer<A, std::void_t<decltype(A::sizeIdx)>> : std::true_type {};

template <class R, class... C, class F, size_t... N>
int run(Shape<R, C...>*, int argc, char** argv, F&& f, std::index_sequence<N...>) {
    std::tuple<Arg<C>...> args;
    int next = 0;
    bool ok = true;
    auto take = [&](auto& a) {
        if (!std::remove_reference_t<decltype(a)>::takes) return;
        ok = ok && next < argc && a.parse(argv[next++]);
    };
    (take(std::get<N>(args)), ...);
    (void)take;
    size_t size = 0;  // of the byte buffer, if there is one
    auto sizeOf = [&](auto& a) {
        using A = std::remove_reference_t<decltype(a)>;
        if constexpr (IsBuffer<A>::value) size = static_cast<size_t>(std::get<A::sizeIdx>(args).v);
    };
    (sizeOf(std::get<N>(args)), ...);
    auto fits = [&](auto& a) {
        if constexpr (IsBuffer<std::remove_reference_t<decltype(a)>>::value) ok = ok && a.fits(size);
    };
    (fits(std::get<N>(args)), ...);
    (void)sizeOf;
    (void)fits;
    if (!ok || next != argc) return 2;  // perhaps another operation of that name fits
    std::string out;
    if constexpr (std::is_void_v<typename Shape<R, C...>::Ret>) {
        f(std::get<N>(args).arg()...);
        out = "done";
    } else if constexpr (std::is_pointer_v<typename Shape<R, C...>::Ret>) {
        auto* p = f(std::get<N>(args).arg()...);
        out = p != nullptr ? "values" : "null";
        const int32_t n = std::get<1>(args).v;
        for (int32_t k = 0; p != nullptr && k < n; ++k) out += " " + std::to_string(p[k]);
    } else {
        describe(out, f(std::get<N>(args).arg()...));
    }
    (std::get<N>(args).show(out, size), ...);
    (void)size;
    std::printf("%s\n", out.c_str());
    return 0;
}

template <class S, class F>
int run(int argc, char** argv, F&& f) {
    return run(static_cast<S*>(nullptr), argc, argv, f,
               std::make_index_sequence<std::tuple_size_v<typename S::Locals>>{});
}


// The tool's main: `dispatch(name, argc, argv, tried)` answers an exit status, or -1 when no
// operation of that name took the arguments (`tried` counts those of that name).
// --help answers the usage line on standard output; an operation the tool lacks gets it on standard
// error with the reason, before any connection is made.
template <class Dispatch>
int toolMain(const char* tool, int argc, char** argv, Dispatch&& dispatch) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (argc < 2 || help) {
        std::fprintf(help ? stdout : stderr, "usage: %s OPERATION [ARGUMENTS...]\n", tool);
        return help ? 0 : 2;
    }
    const std::string name = argv[1];
    int tried = 0;
    const int rc = dispatch(name, argc - 2, argv + 2, tried);
    if (rc >= 0) return rc;
    if (tried == 0) std::fprintf(stderr, "usage: %s OPERATION [ARGUMENTS...]\n", tool);
    std::fprintf(stderr, tried > 0 ? "%s: wrong arguments for %s\n" : "%s: no operation %s\n", tool, name.c_str());
    return 2;
}

}  // namespace calltool
}  // namespace clientframework

// One row: X is (Facade, I, STATIC | INSTANCE). In INSTANCE form `object()` gives the facade
// object (made by connect() on first use) or null.
#define CF_CALL_TARGET_STATIC(X) CF_FIRST(X)::
#define CF_CALL_TARGET_INSTANCE(X) object()->
#define CF_CALL_TARGET_(how, X) CF_CALL_TARGET_##how(X)
#define CF_CALL_TARGET(how, X) CF_CALL_TARGET_(how, X)
#define CF_CALL_NEEDS_STATIC(tool)
#define CF_CALL_NEEDS_INSTANCE(tool)                                     \
    if (object() == nullptr) {                                           \
        std::fprintf(stderr, "%s: no connection to the service\n", tool); \
        return 1;                                                        \
    }
#define CF_CALL_NEEDS_(how, tool) CF_CALL_NEEDS_##how(tool)
#define CF_CALL_NEEDS(how, tool) CF_CALL_NEEDS_(how, tool)
#define CF_CALL_FORWARD(X, code, fn)                                                               \
    if (name == #fn) {                                                                             \
        ++tried;                                                                                   \
        CF_CALL_NEEDS(CF_THIRD(X), tool)                                                           \
        ::clientframework::calltool::descriptor() = &::android::CF_CAT(I, CF_SECOND(X))::descriptor; \
        const int rc = ::clientframework::calltool::run<CF_SHAPE(CF_SECOND(X), code)>(             \
            argc, argv, [&](auto&&... a) { return CF_CALL_TARGET(CF_THIRD(X), X) fn(a...); });     \
        if (rc != 2) return rc;                                                                    \
    }
#define CF_CALL_OWN(X, code, fn)                 \
    if (name == #fn) {                           \
        CF_CALL_NEEDS(CF_THIRD(X), tool)         \
        CF_CALL_TARGET(CF_THIRD(X), X) fn();     \
        std::printf("done\n");                   \
        return 0;                                \
    }
#define CF_CALL_KIND_(kind, X, code, fn) CF_CALL_##kind(X, code, fn)
#define CF_CALL_KIND(kind, X, code, fn) CF_CALL_KIND_(kind, X, code, fn)
#define CF_CALL_ROW(X, code, constant, fn, shape, params, args, none, flags, facade, ...) \
    CF_CALL_KIND(CF_BASE_KIND(facade), X, code, fn)

#define CF_CALL_TOOL_MAIN_STATIC(TOOL, Facade, N, TABLE)                                           \
    int main(int argc, char** argv) {                                                              \
        const char* tool = TOOL;                                                                   \
        return ::clientframework::calltool::toolMain(                                                  \
            tool, argc, argv, [&](const std::string& name, int argc, char** argv, int& tried) -> int { \
                TABLE(CF_CALL_ROW, (Facade, N, STATIC))                                            \
                return -1;                                                                         \
            });                                                                                    \
    }
#define CF_CALL_TOOL_MAIN(TOOL, Facade, N, TABLE)                                                  \
    int main(int argc, char** argv) {                                                              \
        const char* tool = TOOL;                                                                   \
        ::android::sp<Facade> facade;                                                              \
        auto object = [&]() -> Facade* {                                                           \
            if (facade == nullptr) facade = Facade::connect();                                     \
            return facade.get();                                                                   \
        };                                                                                         \
        return ::clientframework::calltool::toolMain(                                                  \
            tool, argc, argv, [&](const std::string& name, int argc, char** argv, int& tried) -> int { \
                TABLE(CF_CALL_ROW, (Facade, N, INSTANCE))                                          \
                return -1;                                                                         \
            });                                                                                    \
    }
