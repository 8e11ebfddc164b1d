// The argument machinery of a `...-call` tool: one operation of a facade from the command line,
// its result and outputs printed, for people trying the simulated board. Arguments: integers
// (decimal or 0x hex) within their parameter's range, true/false (1/0), strings as they are,
// byte buffers as hex with two digits a byte ("0a0b0c"), records as their fields
// comma-separated. Every parameter role needs an Arg here: a role without one does not compile.
// A value the parameter cannot hold is refused on one line before anything is sent (exit 2);
// no service: "no connection to the service" (exit 1).
//   CF_CALL_TOOL_MAIN_STATIC("tvmanager-call", android::TvManager, TvManager, TVMANAGER_METHODS)
//   CF_CALL_TOOL_MAIN("scanmanager-call", android::ScanManager, ScanManagerImpl, ...)  (connect() first)
#pragma once

#include <binder/ProcessState.h>
#include <utils/RefBase.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "clientframework/Interface.h"

namespace clientframework {
namespace calltool {

// The most bytes (or values) a buffer argument or reply may have: what one reply can carry.
constexpr size_t kMaxBuffer = kMaxWireBytes;

// Why an argument was refused: where inside it (", field 6"), what it wants, what was given.
struct Refusal {
    std::string where, wants, given;
};

// The given text as it may appear on one line.
inline std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (size_t k = 0; k < s.size() && k < 40; ++k) q += (s[k] >= 0x20 && s[k] < 0x7f) ? s[k] : '?';
    if (s.size() > 40) q += "...";
    return q + "\"";
}

inline bool refuse(Refusal& r, std::string wants, const std::string& given) {
    r.wants = std::move(wants);
    r.given = given;
    return false;
}

inline std::string range(int64_t lo, uint64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

// Decimal or 0x hex, an optional sign, nothing else (no spaces, no trailing characters), within
// lo..hi.
inline bool parseInteger(const std::string& s, int64_t lo, uint64_t hi, bool& negative, uint64_t& magnitude) {
    size_t at = 0;
    negative = false;
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
    int base = 10;
    if (s.size() - at > 2 && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at == s.size()) return false;
    for (size_t k = at; k < s.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        if (!(base == 16 ? std::isxdigit(c) : std::isdigit(c))) return false;
    }
    errno = 0;
    magnitude = std::strtoull(s.c_str() + at, nullptr, base);
    if (errno == ERANGE) return false;
    if (negative && magnitude == 0) negative = false;
    if (negative) return lo < 0 && magnitude - 1 <= static_cast<uint64_t>(-(lo + 1));
    return magnitude <= hi;
}

template <class T>
bool parseNumber(const std::string& s, T& v, Refusal& r, int64_t lo, uint64_t hi) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!parseInteger(s, lo, hi, negative, magnitude)) return refuse(r, "an integer in " + range(lo, hi), s);
    if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        v = static_cast<T>(negative ? static_cast<U>(-static_cast<int64_t>(magnitude - 1) - 1) : static_cast<U>(magnitude));
    } else {
        v = negative ? static_cast<T>(-static_cast<int64_t>(magnitude - 1) - 1) : static_cast<T>(magnitude);
    }
    return true;
}

template <class T>
bool parseFields(const std::vector<std::string>& fields, size_t& next, T& v, Refusal& r);
template <class T>
size_t fieldCount();
template <class T>
void wants(std::string& out, bool detailed);
template <class T>
void listFields(std::string& out);

template <class T>
bool parseValue(const std::string& s, T& v, Refusal& r) {
    if constexpr (std::is_same_v<T, bool>) {
        v = s == "true" || s == "1";
        if (v || s == "false" || s == "0") return true;
        return refuse(r, "true or false (1 or 0)", s);
    } else if constexpr (std::is_integral_v<T>) {
        return parseNumber(s, v, r, static_cast<int64_t>(std::numeric_limits<T>::min()),
                           static_cast<uint64_t>(std::numeric_limits<T>::max()));
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(HasEnumRange<T>::value, "an enumeration the tool takes needs its EnumRange (Wire.h)");
        return parseNumber(s, v, r, EnumRange<T>::first, EnumRange<T>::last);
    } else if constexpr (std::is_same_v<T, String8>) {
        v = String8(s.c_str());
        return true;
    } else if constexpr (IsRecord<T>::value || std::is_array_v<T>) {
        // A record (or array) as its fields in declaration order, comma-separated:
        // "2026,12,21,10,20,30".
        std::vector<std::string> fields;
        for (size_t at = 0;;) {
            const size_t comma = s.find(',', at);
            fields.push_back(s.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        size_t next = 0;
        if (fields.size() != fieldCount<T>()) {
            std::string w;
            wants<T>(w, false);
            return refuse(r, w, s);
        }
        return parseFields(fields, next, v, r);
    } else {
        static_assert(sizeof(T) == 0, "a value the tool cannot take");
        return false;
    }
}

// The number of comma-separated fields of a record (records and arrays flattened).
template <class T>
size_t fieldCount() {
    if constexpr (std::is_array_v<T>) {
        return std::extent_v<T> * fieldCount<std::remove_extent_t<T>>();
    } else if constexpr (IsRecord<T>::value) {
        size_t n = 0;
        std::apply([&](auto... m) { ((n += fieldCount<std::remove_reference_t<decltype(std::declval<T&>().*m)>>()), ...); },
                   Fields<T>::members);
        return n;
    } else {
        return 1;
    }
}

// Takes the fields of `v` (records and arrays flattened) from `fields`, starting at `next`.
template <class T>
bool parseFields(const std::vector<std::string>& fields, size_t& next, T& v, Refusal& r) {
    if constexpr (std::is_array_v<T>) {
        for (auto& e : v)
            if (!parseFields(fields, next, e, r)) return false;
        return true;
    } else if constexpr (IsRecord<T>::value) {
        bool ok = true;
        std::apply([&](auto... m) { ((ok = ok && parseFields(fields, next, v.*m, r)), ...); }, Fields<T>::members);
        return ok;
    } else {
        const size_t k = next++;
        if (parseValue(fields[k], v, r)) return true;
        r.where = ", field " + std::to_string(k + 1) + r.where;
        return false;
    }
}

// What a value wants, as the help and the refusals say it.
template <class T>
void wants(std::string& out, bool detailed) {
    if constexpr (std::is_same_v<T, bool>) {
        out += "true or false (1 or 0)";
    } else if constexpr (std::is_integral_v<T>) {
        out += "an integer in " + range(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    } else if constexpr (std::is_enum_v<T>) {
        out += "an integer in " + range(EnumRange<T>::first, EnumRange<T>::last);
    } else if constexpr (std::is_same_v<T, String8>) {
        out += "any text";
    } else if constexpr (IsRecord<T>::value || std::is_array_v<T>) {
        out += std::to_string(fieldCount<T>()) + " comma-separated fields";
        if (!detailed) return;
        std::string each;
        listFields<T>(each);
        out += " (" + each + ")";
    }
}
template <class T>
void listFields(std::string& out) {
    if constexpr (std::is_array_v<T>) {
        for (size_t k = 0; k < std::extent_v<T>; ++k) listFields<std::remove_extent_t<T>>(out);
    } else if constexpr (IsRecord<T>::value) {
        std::apply([&](auto... m) { (listFields<std::remove_reference_t<decltype(std::declval<T&>().*m)>>(out), ...); },
                   Fields<T>::members);
    } else {
        if (!out.empty()) out += "; ";
        wants<T>(out, false);
    }
}

// Two hex digits a byte, nothing else.
inline bool parseHex(const std::string& s, std::vector<uint8_t>& v, Refusal& r, size_t most) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const std::string what = "bytes as hex, two digits each, at most " + std::to_string(most);
    if (s.size() % 2 != 0 || s.size() / 2 > most) return refuse(r, what, s);
    v.clear();
    for (size_t k = 0; k < s.size(); k += 2) {
        const int hi = digit(s[k]), lo = digit(s[k + 1]);
        if (hi < 0 || lo < 0) return refuse(r, what, s);
        v.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

inline std::string hex(const uint8_t* p, size_t n) {
    std::string s;
    char b[3];
    for (size_t k = 0; k < n; ++k) {
        std::snprintf(b, sizeof b, "%02x", p[k]);
        s += b;
    }
    return s;
}

// What one parameter needs from the command line and shows after the call. One that takes an
// argument has parse() and wants() (the help's text); every one has arg() and show().
template <class C>
struct Arg {
    static_assert(sizeof(C) == 0, "a parameter role the tool cannot take: add its Arg here");
};
template <class T>
struct Arg<In<T>> {
    T v{};
    static constexpr bool takes = true;
    bool parse(const std::string& s, Refusal& r) { return parseValue(s, v, r); }
    static void wants(std::string& out) { calltool::wants<T>(out, true); }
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
    bool parse(const std::string& s, Refusal& r) {
        if (!parseHex(s, v, r, kMaxBuffer)) return false;
        given = v.size();
        v.resize(kMaxBuffer, 0);  // room for any size; fits() refuses sizes beyond the bytes given
        return true;
    }
    static void wants(std::string& out) { out += "bytes as hex, two digits each (0a0b0c)"; }
    bool fits(size_t size, Refusal& r) const {
        if (size <= given) return true;
        return refuse(r, "a size in 0.." + std::to_string(given) + " (the bytes given)", std::to_string(size));
    }
    static void sizeNote(std::string& out) { out += ", at most the bytes given"; }
    size_t given = 0;
    uint8_t* arg() { return v.data(); }
    void show(std::string&, size_t) {}
};
template <size_t S>
struct Arg<OutBytes<S>> {
    std::vector<uint8_t> v = std::vector<uint8_t>(kMaxBuffer);
    static constexpr bool takes = false;
    static constexpr size_t sizeIdx = S;
    bool fits(size_t size, Refusal& r) const {
        if (size <= v.size()) return true;
        return refuse(r, "a size in 0.." + std::to_string(v.size()) + " (the most one reply carries)",
                      std::to_string(size));
    }
    static void sizeNote(std::string& out) { out += ", at most " + std::to_string(kMaxBuffer); }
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
    bool parse(const std::string& s, Refusal& r) {
        if (descriptor() != nullptr) v.writeInterfaceToken(*descriptor());
        if (s == "-") return true;
        size_t word = 0;
        for (size_t at = 0;; ++word) {
            const size_t comma = s.find(',', at);
            int32_t w = 0;
            if (!parseValue(s.substr(at, comma == std::string::npos ? std::string::npos : comma - at), w, r)) {
                r.where = ", word " + std::to_string(word + 1);
                return false;
            }
            v.writeInt32(w);
            if (comma == std::string::npos) return true;
            at = comma + 1;
        }
    }
    static void wants(std::string& out) { out += "int32 words after the token, comma-separated (- for none)"; }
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
    bool parse(const std::string& s, Refusal& r) {
        std::vector<uint8_t> bytes;
        if (!parseHex(s, bytes, r, sizeof(T)) || bytes.size() != sizeof(T)) {
            std::string w;
            wants(w);
            return refuse(r, w, s);
        }
        std::memcpy(&v, bytes.data(), sizeof(T));
        return true;
    }
    static void wants(std::string& out) { out += "exactly " + std::to_string(sizeof(T)) + " bytes as hex, two digits each"; }
    T* arg() { return &v; }
    void show(std::string&, size_t) {}
};
template <class T>
struct Arg<RawOutPtr<T>> {
    T v{};
    static constexpr bool takes = false;
    T* arg() { return &v; }
    void show(std::string& s, size_t) { s += " " + hex(reinterpret_cast<const uint8_t*>(&v), sizeof(T)); }
};
// The N values as one comma-separated argument ("1,2,3,4").
template <class T, size_t N>
struct Arg<InArray<T, N>> {
    T v[N] = {};
    static constexpr bool takes = true;
    bool parse(const std::string& s, Refusal& r) { return parseValue(s, v, r); }
    static void wants(std::string& out) { calltool::wants<T[N]>(out, true); }
    T* arg() { return v; }
    void show(std::string&, size_t) {}
};
// Sized by the caller's count once it is known.
template <class T, size_t S>
struct Arg<OutSized<T, S>> {
    std::vector<T> v;
    static constexpr bool takes = false;
    static constexpr size_t sizeIdx = S;
    bool fits(size_t size, Refusal& r) {
        if (size > kMaxBuffer)
            return refuse(r, "a count in 0.." + std::to_string(kMaxBuffer) + " (the most one reply carries)",
                          std::to_string(size));
        v.assign(size, T{});
        return true;
    }
    static void sizeNote(std::string& out) { out += ", at most " + std::to_string(kMaxBuffer); }
    T* arg() { return v.data(); }
    void show(std::string& s, size_t) {
        for (const T& e : v) s += " " + std::to_string(e);
    }
};

// A constant the proxy sends itself: no argument, no parameter.
template <class T, T V>
struct Arg<Constant<T, V>> {
    static constexpr bool takes = false;
    void show(std::string&, size_t) {}
};

// The call with the arguments of the roles that have a parameter.
template <class C, class A>
auto parameterOf(A& a) {
    if constexpr (C::hasParameter) return std::tuple<decltype(a.arg())>(a.arg());  // references stay references
    else return std::tuple<>();
}
template <class... C, class F, size_t... N>
decltype(auto) callWith(F& f, std::tuple<Arg<C>...>& args, std::index_sequence<N...>) {
    return std::apply(f, std::tuple_cat(parameterOf<C>(std::get<N>(args))...));
}

template <class A, class = void>
struct IsBuffer : std::false_type {};
template <class A>
struct IsBuffer<A, std::void_t<decltype(A::sizeIdx)>> : std::true_type {};

// The names of a row's parameters, from its parameter list as written:
// "(uint8_t u8Bank, uint8_t * pu8Buffer, uint32_t u32Size)" gives u8Bank, pu8Buffer, u32Size.
inline std::vector<std::string> parameterNames(const char* params) {
    std::vector<std::string> names;
    std::string text(params);
    const size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open) return names;
    text = text.substr(open + 1, close - open - 1);
    for (size_t at = 0; at <= text.size();) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        size_t end = comma;
        while (end > at && !(std::isalnum(static_cast<unsigned char>(text[end - 1])) || text[end - 1] == '_')) --end;
        size_t begin = end;
        while (begin > at && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_')) --begin;
        if (end > begin) names.push_back(text.substr(begin, end - begin));
        at = comma + 1;
    }
    return names;
}

// One run of the tool: what it was asked and what the rows of that name made of it.
struct Request {
    enum Mode { CALL, HELP, LIST } mode = CALL;
    const char* tool = "";
    std::string name;
    int argc = 0;
    char** argv = nullptr;
    int tried = 0;                // rows of that name
    std::vector<size_t> arities;  // the argument counts they take
    std::string refused;          // the first refusal of a row that had the right count
    std::string text;             // help, or the list of operations
    // Whether this row is the one asked for; LIST collects the names instead.
    bool matches(const char* fn) {
        if (mode == LIST) {
            if (text.find(" " + std::string(fn) + " ") == std::string::npos) text += std::string(fn) + " ";
            return false;
        }
        if (name != fn) return false;
        ++tried;
        return true;
    }
};

template <class C>
constexpr bool takesArgument() {
    return Arg<C>::takes;
}

// Where each parameter role's argument and name are: argument positions (0 for none) and
// parameter indexes (roles without a parameter have none).
template <class... C>
struct Layout {
    std::vector<std::string> names;
    size_t position[sizeof...(C) + 1] = {};
    size_t param[sizeof...(C) + 1] = {};
    size_t taken = 0;
    explicit Layout(const char* params) : names(parameterNames(params)) {
        const bool takes[] = {takesArgument<C>()..., false};
        const bool named[] = {C::hasParameter..., false};
        size_t p = 0;
        for (size_t k = 0; k < sizeof...(C); ++k) {
            if (takes[k]) position[k] = ++taken;
            param[k] = named[k] ? p++ : names.size();
        }
    }
    std::string name(size_t k) const { return param[k] < names.size() ? names[param[k]] : "argument"; }
    std::string label(size_t k) const { return name(k) + " (argument " + std::to_string(position[k]) + ")"; }
};

template <class R, class... C, size_t... N>
void help(Shape<R, C...>*, Request& q, const char* params, std::index_sequence<N...>) {
    const Layout<C...> at(params);
    std::string usage = q.name, lines;
    std::string notes[sizeof...(C) + 1];
    auto note = [&](auto* a) {
        using A = std::remove_pointer_t<decltype(a)>;
        if constexpr (IsBuffer<A>::value) A::sizeNote(notes[A::sizeIdx]);
    };
    (note(static_cast<Arg<C>*>(nullptr)), ...);
    auto line = [&](size_t k, auto* a) {
        using A = std::remove_pointer_t<decltype(a)>;
        if constexpr (A::takes) {
            usage += " " + at.name(k);
            lines += "  " + at.name(k) + ": ";
            A::wants(lines);
            lines += notes[k] + "\n";
        }
    };
    (line(N, static_cast<Arg<C>*>(nullptr)), ...);
    std::string outputs;
    auto output = [&](size_t k, auto* a) {
        using A = std::remove_pointer_t<decltype(a)>;
        if constexpr (!A::takes) {
            if (at.param[k] < at.names.size()) outputs += " " + at.name(k);
        }
    };
    (output(N, static_cast<Arg<C>*>(nullptr)), ...);
    (void)note;
    (void)line;
    (void)output;
    using Ret = typename Shape<R, C...>::Ret;
    const char* result = std::is_void_v<Ret> ? "done" : std::is_pointer_v<Ret> ? "values (or null)" : "the result";
    q.text += usage + "\n" + lines + "  prints: " + result + outputs + "\n";
}

// One row asked for: its arguments parsed (nothing sent when one is refused), the connection
// checked by `ready`, the call made and its result and outputs printed. Answers the exit status,
// or -1 when the row does not take these arguments (another row of that name may).
template <class R, class... C, class Ready, class F, size_t... N>
int run(Shape<R, C...>*, Request& q, const char* params, Ready&& ready, F&& f, std::index_sequence<N...>) {
    const Layout<C...> at(params);
    q.arities.push_back(at.taken);
    if (at.taken != static_cast<size_t>(q.argc)) return -1;
    std::tuple<Arg<C>...> args;
    Refusal why;
    size_t refusedAt = 0;
    bool ok = true;
    auto take = [&](size_t k, auto& a) {
        if constexpr (std::remove_reference_t<decltype(a)>::takes) {
            if (ok && !a.parse(q.argv[at.position[k] - 1], why)) {
                ok = false;
                refusedAt = k;
            }
        }
    };
    (take(N, std::get<N>(args)), ...);
    size_t size = 0;  // of the byte buffer, if there is one
    auto fits = [&](auto& a) {
        using A = std::remove_reference_t<decltype(a)>;
        if constexpr (IsBuffer<A>::value) {
            size = static_cast<size_t>(std::get<A::sizeIdx>(args).v);
            if (ok && !a.fits(size, why)) {
                ok = false;
                refusedAt = A::sizeIdx;
            }
        }
    };
    (fits(std::get<N>(args)), ...);
    (void)take;
    (void)fits;
    if (!ok) {
        if (q.refused.empty())
            q.refused = q.name + ": " + at.label(refusedAt) + why.where + " wants " + why.wants + ", not " + quoted(why.given);
        return -1;
    }
    if (!ready()) {
        std::fprintf(stderr, "%s: no connection to the service\n", q.tool);
        return 1;
    }
    std::string out;
    const auto all = std::index_sequence<N...>{};
    if constexpr (std::is_void_v<typename Shape<R, C...>::Ret>) {
        callWith<C...>(f, args, all);
        out = "done";
    } else if constexpr (std::is_pointer_v<typename Shape<R, C...>::Ret>) {
        auto* p = callWith<C...>(f, args, all);
        out = p != nullptr ? "values" : "null";
        const int32_t n = std::get<1>(args).v;
        for (int32_t k = 0; p != nullptr && k < n; ++k) out += " " + std::to_string(p[k]);
    } else {
        describe(out, callWith<C...>(f, args, all));
    }
    (std::get<N>(args).show(out, size), ...);
    (void)size;
    std::printf("%s\n", out.c_str());
    return 0;
}

// A row of the table, in whichever mode the tool runs.
template <class S, class Ready, class F>
int row(Request& q, const char* params, Ready&& ready, F&& f) {
    constexpr size_t n = std::tuple_size_v<typename S::Locals>;
    if (q.mode == Request::HELP) {
        help(static_cast<S*>(nullptr), q, params, std::make_index_sequence<n>{});
        return -1;
    }
    return run(static_cast<S*>(nullptr), q, params, ready, f, std::make_index_sequence<n>{});
}

// A row the facade writes itself (disconnect): no arguments, "done".
template <class Ready, class F>
int own(Request& q, Ready&& ready, F&& f) {
    if (q.mode == Request::HELP) {
        q.text += q.name + "\n  prints: done\n";
        return -1;
    }
    q.arities.push_back(0);
    if (q.argc != 0) return -1;
    if (!ready()) {
        std::fprintf(stderr, "%s: no connection to the service\n", q.tool);
        return 1;
    }
    f();
    std::printf("done\n");
    return 0;
}

inline std::string arities(std::vector<size_t> counts) {
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    std::string s;
    for (size_t k = 0; k < counts.size(); ++k) {
        if (k > 0) s += k + 1 == counts.size() ? " or " : ", ";
        s += std::to_string(counts[k]);
    }
    return s;
}

// --listen SECONDS: `subscribe` connects and sets the printing listener (false: no service),
// `unsubscribe` ends it after that long.
template <class Subscribe, class Unsubscribe>
int listen(const char* tool, int argc, char** argv, Subscribe&& subscribe, Unsubscribe&& unsubscribe) {
    uint32_t seconds = 0;
    Refusal why;
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s --listen SECONDS\n", tool);
        return 2;
    }
    if (!parseNumber(argv[0], seconds, why, 0, 86400)) {
        std::fprintf(stderr, "%s: --listen wants a number of seconds in 0..86400, not %s\n", tool,
                     quoted(argv[0]).c_str());
        return 2;
    }
    android::ProcessState::self()->startThreadPool();
    if (!subscribe()) {
        std::fprintf(stderr, "%s: no connection to the service\n", tool);
        return 1;
    }
    // Events sent before this line was written may have found no listener yet.
    std::fprintf(stderr, "%s: listening for %u s\n", tool, seconds);
    std::fflush(stderr);
    sleep(seconds);
    unsubscribe();
    return 0;
}

// One line an event printer writes: "event <code> <operation> <values...>".
inline void printLine(const std::string& s) {
    std::printf("%s\n", s.c_str());
    std::fflush(stdout);
}
inline void printEvent(const char* kind, int code, const char* op, std::initializer_list<int32_t> values) {
    std::string s = std::string(kind) + (code >= 0 ? " " + std::to_string(code) : std::string()) + " " + op;
    for (int32_t v : values) s += " " + std::to_string(v);
    printLine(s);
}

// --listen of a facade made by connect(): a `Printer` as its listener for the time given.
template <class Facade, class Printer>
std::function<int(int, char**)> listenWith(const char* tool) {
    return [tool](int argc, char** argv) {
        android::sp<Facade> facade;
        return listen(
            tool, argc, argv,
            [&] {
                facade = Facade::connect();
                if (facade == nullptr) return false;
                facade->setListener(new Printer());
                return true;
            },
            [&] {
                facade->setListener(nullptr);
                facade->disconnect();
            });
    };
}

// A printing listener's members: one per row of an event table E(code, constant, op, slot)
// whose events are (nEvt, ext1, ext2), and the connection's death.
#define CF_CALL_PRINT_EVENT(code, constant, op, slot)                                       \
    void op(int32_t nEvt, int32_t ext1, int32_t ext2) override {                            \
        ::clientframework::calltool::printEvent("event", code, #op, {nEvt, ext1, ext2});    \
    }
#define CF_CALL_PRINT_DEATH                                                                 \
    void PostEvent_VornServiceDeadth(int32_t nEvt, int32_t ext1, int32_t ext2) override {   \
        ::clientframework::calltool::printEvent("death", -1, "PostEvent_VornServiceDeadth", \
                                                {nEvt, ext1, ext2});                        \
    }

// The printer of a listener whose one event is PostEvent_Template (code 1), and the death.
template <class Listener>
class TemplatePrinter : public Listener {
public:
    CF_CALL_PRINT_EVENT(1, EVENT_NOTIFY_TEMPLATE, PostEvent_Template, 0)
    CF_CALL_PRINT_DEATH
};

inline void usage(FILE* to, const char* tool, bool listens) {
    std::fprintf(to,
                 "usage: %s OPERATION [ARGUMENTS...]   call one operation, print its result and outputs\n"
                 "       %s OPERATION --help           the operation's arguments, in the order taken\n"
                 "       %s help OPERATION             the same\n",
                 tool, tool, tool);
    if (listens) std::fprintf(to, "       %s --listen SECONDS          print each event for that long\n", tool);
    std::fprintf(to, "exit status: 0 done, 1 no connection to the service, 2 wrong arguments (nothing sent)\n");
}

// The tool's main: `dispatch(request)` answers an exit status, or -1 when no row of that name
// took the arguments. `listen(argc, argv)` is --listen's (null: the tool has none).
template <class Dispatch>
int toolMain(const char* tool, int argc, char** argv, Dispatch&& dispatch,
             const std::function<int(int, char**)>& listener = nullptr) {
    Request q;
    q.tool = tool;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage(stdout, tool, listener != nullptr);
        q.mode = Request::LIST;
        q.text = " ";
        dispatch(q);
        std::printf("operations:%s\n", q.text.c_str());
        return 0;
    }
    if (argc >= 2 && listener != nullptr && std::strcmp(argv[1], "--listen") == 0) return listener(argc - 2, argv + 2);
    if (argc < 2 || std::strncmp(argv[1], "--", 2) == 0) {
        usage(stderr, tool, listener != nullptr);
        if (argc >= 2) std::fprintf(stderr, "%s: unknown option %s\n", tool, quoted(argv[1]).c_str());
        return 2;
    }
    const bool helpFirst = argc == 3 && std::strcmp(argv[1], "help") == 0;
    const bool helpAfter = argc == 3 && std::strcmp(argv[2], "--help") == 0;
    q.mode = helpFirst || helpAfter ? Request::HELP : Request::CALL;
    q.name = argv[helpFirst ? 2 : 1];
    q.argc = argc - 2;
    q.argv = argv + 2;
    const int rc = dispatch(q);
    if (rc >= 0) return rc;
    if (q.tried == 0) {
        usage(stderr, tool, listener != nullptr);
        std::fprintf(stderr, "%s: no operation %s (%s --help lists them)\n", tool, quoted(q.name).c_str(), tool);
        return 2;
    }
    if (q.mode == Request::HELP) {
        std::printf("%s", q.text.c_str());
        return 0;
    }
    if (!q.refused.empty()) {
        std::fprintf(stderr, "%s: %s\n", tool, q.refused.c_str());
    } else {
        std::fprintf(stderr, "%s: %s takes %s arguments, not %d (%s %s --help)\n", tool, q.name.c_str(),
                     arities(q.arities).c_str(), q.argc, tool, q.name.c_str());
    }
    return 2;
}

}  // namespace calltool
}  // namespace clientframework

// One row: X is (Facade, I, STATIC | INSTANCE). In INSTANCE form `object()` gives the facade
// object (made by connect() on first use) or null; a STATIC facade has `connected()`.
#define CF_CALL_TARGET_STATIC(X) CF_FIRST(X)::
#define CF_CALL_TARGET_INSTANCE(X) object()->
#define CF_CALL_TARGET_(how, X) CF_CALL_TARGET_##how(X)
#define CF_CALL_TARGET(how, X) CF_CALL_TARGET_(how, X)
#define CF_CALL_READY_STATIC(X) CF_FIRST(X)::connected()
#define CF_CALL_READY_INSTANCE(X) object() != nullptr
#define CF_CALL_READY_(how, X) CF_CALL_READY_##how(X)
#define CF_CALL_READY(how, X) CF_CALL_READY_(how, X)
#define CF_CALL_FORWARD(X, code, fn, params)                                                       \
    if (q.matches(#fn)) {                                                                          \
        ::clientframework::calltool::descriptor() = &::android::CF_CAT(I, CF_SECOND(X))::descriptor; \
        const int rc = ::clientframework::calltool::row<CF_SHAPE(CF_SECOND(X), code)>(             \
            q, #params, [&]() -> bool { return CF_CALL_READY(CF_THIRD(X), X); },                  \
            [&](auto&&... a) { return CF_CALL_TARGET(CF_THIRD(X), X) fn(a...); });                 \
        if (rc >= 0) return rc;                                                                    \
    }
#define CF_CALL_OWN(X, code, fn, params)                                                           \
    if (q.matches(#fn)) {                                                                          \
        const int rc = ::clientframework::calltool::own(                                           \
            q, [&]() -> bool { return CF_CALL_READY(CF_THIRD(X), X); },                           \
            [&]() { CF_CALL_TARGET(CF_THIRD(X), X) fn(); });                                      \
        if (rc >= 0) return rc;                                                                    \
    }
#define CF_CALL_KIND_(kind, X, code, fn, params) CF_CALL_##kind(X, code, fn, params)
#define CF_CALL_KIND(kind, X, code, fn, params) CF_CALL_KIND_(kind, X, code, fn, params)
#define CF_CALL_ROW(X, code, constant, fn, shape, params, args, none, flags, facade, ...) \
    CF_CALL_KIND(CF_BASE_KIND(facade), X, code, fn, params)

// LISTEN: a lambda (int argc, char** argv) -> int for --listen, or nullptr.
#define CF_CALL_TOOL_MAIN_STATIC_LISTEN(TOOL, Facade, N, TABLE, LISTEN)                            \
    int main(int argc, char** argv) {                                                              \
        return ::clientframework::calltool::toolMain(                                              \
            TOOL, argc, argv,                                                                      \
            [&](::clientframework::calltool::Request& q) -> int {                                  \
                TABLE(CF_CALL_ROW, (Facade, N, STATIC))                                            \
                return -1;                                                                         \
            },                                                                                     \
            LISTEN);                                                                               \
    }
#define CF_CALL_TOOL_MAIN_STATIC(TOOL, Facade, N, TABLE) CF_CALL_TOOL_MAIN_STATIC_LISTEN(TOOL, Facade, N, TABLE, nullptr)
#define CF_CALL_TOOL_MAIN_LISTEN(TOOL, Facade, N, TABLE, LISTEN)                                   \
    int main(int argc, char** argv) {                                                              \
        ::android::sp<Facade> facade;                                                              \
        auto object = [&]() -> Facade* {                                                           \
            if (facade == nullptr) facade = Facade::connect();                                     \
            return facade.get();                                                                   \
        };                                                                                         \
        const int rc = ::clientframework::calltool::toolMain(                                      \
            TOOL, argc, argv,                                                                      \
            [&](::clientframework::calltool::Request& q) -> int {                                  \
                TABLE(CF_CALL_ROW, (Facade, N, INSTANCE))                                          \
                return -1;                                                                         \
            },                                                                                     \
            LISTEN);                                                                               \
        if (facade != nullptr) facade->disconnect();                                               \
        return rc;                                                                                 \
    }
#define CF_CALL_TOOL_MAIN(TOOL, Facade, N, TABLE) CF_CALL_TOOL_MAIN_LISTEN(TOOL, Facade, N, TABLE, nullptr)
