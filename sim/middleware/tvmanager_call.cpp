// Calls one TvManager operation from the command line and prints what comes back, for people
// trying the simulated board:  tvmanager-call setInputSource 28;  tvmanager-call getTvInfo
// Arguments: numbers, true/false, strings as they are, byte buffers as hex ("0a0b0c").
#include <tvmanager/TvManager.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace android;
using namespace clientframework;

namespace {

constexpr size_t kMaxBuffer = 1 << 20;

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
    } else if constexpr (std::is_same_v<T, String8>) {
        v = String8(s);
        return true;
    } else {
        return false;  // records are not taken from the command line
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
struct Arg;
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

template <class A, class = void>
struct IsBuffer : std::false_type {};
template <class A>
struct IsBuffer<A, std::void_t<decltype(A::sizeIdx)>> : std::true_type {};

template <class R, class... C, class F, size_t... I>
int run(Shape<R, C...>*, int argc, char** argv, F&& f, std::index_sequence<I...>) {
    std::tuple<Arg<C>...> args;
    int next = 0;
    bool ok = true;
    auto take = [&](auto& a) {
        if (!std::remove_reference_t<decltype(a)>::takes) return;
        ok = ok && next < argc && a.parse(argv[next++]);
    };
    (take(std::get<I>(args)), ...);
    (void)take;
    size_t size = 0;  // of the byte buffer, if there is one
    auto sizeOf = [&](auto& a) {
        using A = std::remove_reference_t<decltype(a)>;
        if constexpr (IsBuffer<A>::value) size = static_cast<size_t>(std::get<A::sizeIdx>(args).v);
    };
    (sizeOf(std::get<I>(args)), ...);
    auto fits = [&](auto& a) {
        if constexpr (IsBuffer<std::remove_reference_t<decltype(a)>>::value) ok = ok && a.fits(size);
    };
    (fits(std::get<I>(args)), ...);
    (void)sizeOf;
    (void)fits;
    if (!ok || next != argc) return 2;  // perhaps another operation of that name fits
    std::string out;
    if constexpr (std::is_void_v<typename Shape<R, C...>::Ret>) {
        f(std::get<I>(args).arg()...);
        out = "done";
    } else if constexpr (std::is_pointer_v<typename Shape<R, C...>::Ret>) {
        auto* p = f(std::get<I>(args).arg()...);
        out = p != nullptr ? "values" : "null";
        const int32_t n = std::get<1>(args).v;
        for (int32_t k = 0; p != nullptr && k < n; ++k) out += " " + std::to_string(p[k]);
    } else {
        describe(out, f(std::get<I>(args).arg()...));
    }
    (std::get<I>(args).show(out, size), ...);
    (void)size;
    std::printf("%s\n", out.c_str());
    return 0;
}

template <class S, class F>
int run(int argc, char** argv, F&& f) {
    return run(static_cast<S*>(nullptr), argc, argv, f,
               std::make_index_sequence<std::tuple_size_v<typename S::Locals>>{});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tvmanager-call OPERATION [ARGUMENTS...]\n");
        return 2;
    }
    const std::string name = argv[1];
    int tried = 0;
#define CALL_FORWARD(code, fn)                                                                \
    if (name == #fn) {                                                                        \
        ++tried;                                                                              \
        const int rc = run<TVMANAGER_SHAPE(code)>(argc - 2, argv + 2, [](auto&&... a) {      \
            return TvManager::fn(a...);                                                       \
        });                                                                                   \
        if (rc != 2) return rc;                                                               \
    }
#define CALL_SOURCE(code, fn) CALL_FORWARD(code, fn)
#define CALL_OWN(code, fn)                 \
    if (name == #fn) {                     \
        TvManager::fn();                   \
        std::printf("done\n");             \
        return 0;                          \
    }
#define CALL_ROW(code, constant, fn, shape, params, args, none, flags, facade) CALL_##facade(code, fn)
    TVMANAGER_METHODS(CALL_ROW)
    std::fprintf(stderr, tried > 0 ? "tvmanager-call: wrong arguments for %s\n" : "tvmanager-call: no operation %s\n",
                 name.c_str());
    return 2;
}
