// How a service client is made from this: describe the connection interface once, as an X-macro
// table with one row per method (see Interface.h for its columns), and expand it with the
// macros of Interface.h into the interface, proxy (Shape::call), stub (Shape::serve), defaults
// and facade forwarders; CallTool.h and the test catalogue expand it too. tvclient's
// TvManagerMethods.h is the worked example. Methods that depart from the general rules get a
// role of their own (a struct with the hooks of NoWire) rather than hand-written proxy and stub
// code; a new role needs its `fits` (the parameter types it takes), a Sample
// (testing/Catalogue.h) and an Arg (CallTool.h) as well.
//
// The shape of one interface method: its result and, per parameter, the role the parameter plays
// on the wire. One shape drives both sides: Shape::call is the proxy's transaction and
// Shape::serve the stub's handling of it, so the two cannot drift apart.
//
// Request: token, then the parameters that travel in the request in parameter order, then byte
// buffers (which always follow their size). Reply: the output parameters in parameter order,
// then the result.
#pragma once

#include <binder/IBinder.h>
#include <binder/Parcel.h>
#include <utils/Errors.h>
#include <utils/String16.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "clientframework/Wire.h"

namespace clientframework {

// The transport refuses messages above 1 MiB - 8 KiB; a byte travels as one int32, so this many
// bytes (with room for the result) is the most a buffer reply can carry.
constexpr uint32_t kTransportLimit = 1024 * 1024 - 8 * 1024;
constexpr uint32_t kMaxWireBytes = (kTransportLimit - 64) / 4;

// Defaults of the per-parameter hooks. Proxy side: `a` is the tuple of the caller's arguments;
// service side: `l` is the tuple of the stub's locals.
struct NoWire {
    template <size_t I, class A> static void request(Parcel&, A&) {}
    template <size_t I, class A> static void payload(Parcel&, A&) {}
    template <size_t I, class A> static void reply(const Parcel&, A&) {}
    template <size_t I, class L> static bool load(const Parcel&, L&) { return true; }
    template <size_t I, class L> static bool loadPayload(const Parcel&, L&) { return true; }
    template <size_t I, class L> static void answer(Parcel*, L&) {}
    template <size_t I, class A> static void sent(std::string&, A&) {}
    template <size_t I, class L> static void received(std::string&, L&) {}
    // False when the call must not be made at all (a null record pointer): no transaction, the
    // zero result.
    template <size_t I, class A> static bool sendable(A&) { return true; }
    // The row has a C++ parameter for the role; `fits<P>` says whether parameter type P is one
    // the role can take (a row whose role does not fit its parameter does not compile).
    static constexpr bool hasParameter = true;
    template <class P> static constexpr bool fits = false;
};

// Parameter type P as a role sees it.
template <class P, class T>
constexpr bool isValue = std::is_same_v<std::remove_cv_t<std::remove_reference_t<P>>, T>;  // by value or reference
template <class P, class T>
constexpr bool isRef = std::is_same_v<P, T&>;  // written through
template <class P, class T>
constexpr bool isPtr = std::is_same_v<P, T*>;
template <class P, class T>
constexpr bool isReadPtr = std::is_same_v<P, T*> || std::is_same_v<P, const T*>;

// Passed by value or by reference and only sent.
template <class T>
struct In : NoWire {
    using Local = T;
    template <class P> static constexpr bool fits = isValue<P, T>;
    template <size_t I, class A> static void request(Parcel& d, A& a) { put<T>(d, std::get<I>(a)); }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) { return loadValue(d, std::get<I>(l)); }
    template <size_t I, class L> static decltype(auto) pass(L& l) { return std::get<I>(l); }
    template <size_t I, class A> static void sent(std::string& s, A& a) { item(s); describe<T>(s, std::get<I>(a)); }
    template <size_t I, class L> static void received(std::string& s, L& l) { item(s); describe<T>(s, std::get<I>(l)); }
    static void item(std::string& s) { if (!s.empty()) s += ", "; }
};

// Output reference: read back from the reply into the caller's variable.
template <class T>
struct Out : NoWire {
    using Local = T;
    template <class P> static constexpr bool fits = isRef<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) { get(r, std::get<I>(a)); }
    template <size_t I, class L> static decltype(auto) pass(L& l) { return std::get<I>(l); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { put<T>(*r, std::get<I>(l)); }
};

// Sent, then replaced by the reply's value.
template <class T>
struct InOut : In<T> {
    template <class P> static constexpr bool fits = isRef<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) { get(r, std::get<I>(a)); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { put<T>(*r, std::get<I>(l)); }
};

// Output record or value behind a pointer; a null pointer is not written through.
template <class T>
struct OutPtr : NoWire {
    using Local = T;
    template <class P> static constexpr bool fits = isPtr<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        T v{};
        get(r, v);
        if (auto* p = std::get<I>(a)) *p = v;
    }
    template <size_t I, class L> static T* pass(L& l) { return &std::get<I>(l); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { put<T>(*r, std::get<I>(l)); }
};

// Output array of N entries behind a pointer, no count on the wire.
template <class T, size_t N>
struct OutArray : NoWire {
    using Local = std::array<T, N>;
    template <class P> static constexpr bool fits = isPtr<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        T* p = std::get<I>(a);
        for (size_t k = 0; k < N; ++k) {
            T v{};
            get(r, v);
            if (p != nullptr) p[k] = v;
        }
    }
    template <size_t I, class L> static T* pass(L& l) { return std::get<I>(l).data(); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) {
        for (const T& v : std::get<I>(l)) put<T>(*r, v);
    }
};

// Byte buffer sent after the scalars; its size is parameter SizeIdx. A null buffer sends no
// bytes, which the stub refuses as a short request.
template <size_t SizeIdx>
struct InBytes : NoWire {
    using Local = std::vector<uint8_t>;
    template <class P> static constexpr bool fits = isReadPtr<P, uint8_t>;
    template <size_t I, class A> static void payload(Parcel& d, A& a) {
        const uint8_t* p = std::get<I>(a);
        const uint32_t n = static_cast<uint32_t>(std::get<SizeIdx>(a));
        if (p == nullptr) return;
        for (uint32_t k = 0; k < n; ++k) d.writeInt32(p[k]);
    }
    // A size the reply could not carry, or fewer bytes than the size announces: refused, so that
    // nothing is written from bytes the client never sent.
    template <size_t I, class L> static bool loadPayload(const Parcel& d, L& l) {
        const uint32_t n = static_cast<uint32_t>(std::get<SizeIdx>(l));
        if (n > kMaxWireBytes || d.dataAvail() < static_cast<size_t>(n) * 4) return false;
        auto& v = std::get<I>(l);
        v.resize(n);
        for (uint32_t k = 0; k < n; ++k) v[k] = static_cast<uint8_t>(d.readInt32());
        return true;
    }
    template <size_t I, class L> static uint8_t* pass(L& l) { return std::get<I>(l).data(); }
    template <size_t I, class A> static void sent(std::string& s, A& a) {
        const uint8_t* p = std::get<I>(a);
        hex(s, p, p == nullptr ? 0 : static_cast<uint32_t>(std::get<SizeIdx>(a)));
    }
    template <size_t I, class L> static void received(std::string& s, L& l) {
        hex(s, std::get<I>(l).data(), static_cast<uint32_t>(std::get<I>(l).size()));
    }
    static void hex(std::string& s, const uint8_t* p, uint32_t n) {
        static const char digits[] = "0123456789abcdef";
        if (!s.empty()) s += ", ";
        s += '<';
        for (uint32_t k = 0; k < n && k < 64; ++k) {
            s += digits[p[k] >> 4];
            s += digits[p[k] & 15];
        }
        if (n > 64) s += "...";
        s += '>';
    }
};

// Byte buffer filled from the reply: exactly size int32 values (the caller's size), low 8 bits.
template <size_t SizeIdx>
struct OutBytes : NoWire {
    using Local = std::vector<uint8_t>;
    template <class P> static constexpr bool fits = isPtr<P, uint8_t>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        uint8_t* p = std::get<I>(a);
        const uint32_t n = static_cast<uint32_t>(std::get<SizeIdx>(a));
        for (uint32_t k = 0; k < n; ++k) {
            const uint8_t b = static_cast<uint8_t>(r.readInt32());
            if (p != nullptr) p[k] = b;
        }
    }
    template <size_t I, class L> static bool loadPayload(const Parcel&, L& l) {
        const uint32_t n = static_cast<uint32_t>(std::get<SizeIdx>(l));
        if (n > kMaxWireBytes) return false;
        std::get<I>(l).assign(n, 0);
        return true;
    }
    template <size_t I, class L> static uint8_t* pass(L& l) { return std::get<I>(l).data(); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) {
        for (uint8_t b : std::get<I>(l)) r->writeInt32(b);
    }
};

// The count of a counted reply (int32_t& on the caller's side): sent as it stands, replaced by
// the reply's count, capped at Cap (a negative count is kept and reads no entries).
template <int32_t Cap>
struct Count : In<int32_t> {
    template <class P> static constexpr bool fits = isRef<P, int32_t>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        int32_t c = r.readInt32();
        if (c > Cap) c = Cap;
        std::get<I>(a) = c;
    }
    // The stub never announces more entries than a reply can carry.
    static int32_t capped(int32_t c) {
        constexpr int32_t most = static_cast<int32_t>(kMaxWireBytes);
        return c > most ? most : c;
    }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) {
        std::get<I>(l) = d.readInt32();
        return std::get<I>(l) <= static_cast<int32_t>(kMaxWireBytes);
    }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { r->writeInt32(capped(std::get<I>(l))); }
};

// A value that travels as int64 (unsigned values zero-extended).
template <class T>
struct In64 : In<T> {
    template <size_t I, class A> static void request(Parcel& d, A& a) { d.writeInt64(static_cast<int64_t>(std::get<I>(a))); }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) {
        std::get<I>(l) = static_cast<T>(d.readInt64());
        return true;
    }
};

// A record that travels as its memory image (padded to 4 bytes by the Parcel).
template <class T>
struct RawIn : NoWire {
    static_assert(std::is_trivially_copyable_v<T>, "memory images only of plain records");
    using Local = T;
    template <class P> static constexpr bool fits = isValue<P, T>;
    template <size_t I, class A> static void request(Parcel& d, A& a) { d.write(&std::get<I>(a), sizeof(T)); }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) {
        d.read(&std::get<I>(l), sizeof(T));
        return true;
    }
    template <size_t I, class L> static decltype(auto) pass(L& l) { return std::get<I>(l); }
};

// Output memory image behind a reference; a reply too short leaves it as it was.
template <class T>
struct RawOut : NoWire {
    static_assert(std::is_trivially_copyable_v<T>, "memory images only of plain records");
    using Local = T;
    template <class P> static constexpr bool fits = isRef<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) { r.read(&std::get<I>(a), sizeof(T)); }
    template <size_t I, class L> static decltype(auto) pass(L& l) { return std::get<I>(l); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { r->write(&std::get<I>(l), sizeof(T)); }
};

// A memory image behind a pointer, sent; a null pointer sends nothing (the call is not made).
template <class T>
struct RawInPtr : NoWire {
    static_assert(std::is_trivially_copyable_v<T>, "memory images only of plain records");
    using Local = T;
    template <class P> static constexpr bool fits = isReadPtr<P, T>;
    template <size_t I, class A> static bool sendable(A& a) { return std::get<I>(a) != nullptr; }
    template <size_t I, class A> static void request(Parcel& d, A& a) { d.write(std::get<I>(a), sizeof(T)); }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) {
        return d.read(&std::get<I>(l), sizeof(T)) == android::NO_ERROR;
    }
    template <size_t I, class L> static T* pass(L& l) { return &std::get<I>(l); }
    template <size_t I, class A> static void sent(std::string& s, A& a) { InBytes<0>::hex(s, bytesOf(std::get<I>(a)), sizeof(T)); }
    template <size_t I, class L> static void received(std::string& s, L& l) { InBytes<0>::hex(s, bytesOf(&std::get<I>(l)), sizeof(T)); }
    static const uint8_t* bytesOf(const T* p) { return reinterpret_cast<const uint8_t*>(p); }
};

// Output memory image behind a pointer: a reply too short leaves it as it was, a null pointer
// is not written through (the reply is still read past it).
template <class T>
struct RawOutPtr : NoWire {
    static_assert(std::is_trivially_copyable_v<T>, "memory images only of plain records");
    using Local = T;
    template <class P> static constexpr bool fits = isPtr<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        T v;
        if (r.read(&v, sizeof(T)) != android::NO_ERROR) return;
        if (T* p = std::get<I>(a)) *p = v;
    }
    template <size_t I, class L> static T* pass(L& l) { return &std::get<I>(l); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { r->write(&std::get<I>(l), sizeof(T)); }
};

// Input array of N entries behind a pointer, no count on the wire; a null pointer sends
// nothing (the call is not made).
template <class T, size_t N>
struct InArray : NoWire {
    using Local = std::array<T, N>;
    template <class P> static constexpr bool fits = isReadPtr<P, T>;
    template <size_t I, class A> static bool sendable(A& a) { return std::get<I>(a) != nullptr; }
    template <size_t I, class A> static void request(Parcel& d, A& a) {
        const T* p = std::get<I>(a);
        for (size_t k = 0; k < N; ++k) put<T>(d, p[k]);
    }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) {
        bool ok = true;
        for (T& v : std::get<I>(l)) ok = loadValue(d, v) && ok;
        return ok;
    }
    template <size_t I, class L> static T* pass(L& l) { return std::get<I>(l).data(); }
    template <size_t I, class A> static void sent(std::string& s, A& a) { text(s, std::get<I>(a)); }
    template <size_t I, class L> static void received(std::string& s, L& l) { text(s, std::get<I>(l).data()); }
    static void text(std::string& s, const T* p) {
        In<T>::item(s);
        s += '[';
        for (size_t k = 0; k < N; ++k) {
            if (k > 0) s += ',';
            describe(s, p[k]);
        }
        s += ']';
    }
};

// A record in the order of field list L (Wire.h), sent.
template <class T, class L>
struct InAs : NoWire {
    using Local = T;
    template <class P> static constexpr bool fits = isValue<P, T>;
    template <size_t I, class A> static void request(Parcel& d, A& a) { putAs<L>(d, std::get<I>(a)); }
    template <size_t I, class L2> static bool load(const Parcel& d, L2& l) { return loadValueAs<L>(d, std::get<I>(l)); }
    template <size_t I, class L2> static decltype(auto) pass(L2& l) { return std::get<I>(l); }
    template <size_t I, class A> static void sent(std::string& s, A& a) { In<T>::item(s); describeAs<L>(s, std::get<I>(a)); }
    template <size_t I, class L2> static void received(std::string& s, L2& l) { In<T>::item(s); describeAs<L>(s, std::get<I>(l)); }
};

// A record in the order of field list L, read back into the caller's record (a reference): the
// listed fields are replaced (0 when the reply is short), the others keep what the caller had.
template <class T, class L>
struct OutAs : NoWire {
    using Local = T;
    template <class P> static constexpr bool fits = isRef<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) { getAs<L>(r, std::get<I>(a)); }
    template <size_t I, class L2> static decltype(auto) pass(L2& l) { return std::get<I>(l); }
    template <size_t I, class L2> static void answer(Parcel* r, L2& l) { putAs<L>(*r, std::get<I>(l)); }
};

// As OutAs, behind a pointer; a null pointer is not written through (the reply is still read).
template <class T, class L>
struct OutPtrAs : NoWire {
    using Local = T;
    template <class P> static constexpr bool fits = isPtr<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        T* p = std::get<I>(a);
        if (p != nullptr) {
            getAs<L>(r, *p);
        } else {
            T scratch{};
            getAs<L>(r, scratch);
        }
    }
    template <size_t I, class L2> static T* pass(L2& l) { return &std::get<I>(l); }
    template <size_t I, class L2> static void answer(Parcel* r, L2& l) { putAs<L>(*r, std::get<I>(l)); }
};

// ---- Place for a constant argument (a role that sends a fixed value the caller does not give).
// The row has no parameter for it; the stub reads it like an In<T> (a row sharing the code with
// one that takes the value is the one the stub serves).
template <class T, T V>
struct Constant : NoWire {
    using Local = T;
    static constexpr bool hasParameter = false;
    template <size_t I, class A> static void request(Parcel& d, A&) { put<T>(d, V); }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) { return loadValue(d, std::get<I>(l)); }
    template <size_t I, class L> static decltype(auto) pass(L& l) { return std::get<I>(l); }
    template <size_t I, class A> static void sent(std::string& s, A&) { In<T>::item(s); describe<T>(s, V); }
    template <size_t I, class L> static void received(std::string& s, L& l) { In<T>::item(s); describe<T>(s, std::get<I>(l)); }
};

// A record in the order of field list L, sent and then read back into the caller's record: the
// listed fields are replaced, the others keep what the caller had.
template <class T, class L>
struct InOutAs : InAs<T, L> {
    template <class P> static constexpr bool fits = isRef<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) { getAs<L>(r, std::get<I>(a)); }
    template <size_t I, class L2> static void answer(Parcel* r, L2& l) { putAs<L>(*r, std::get<I>(l)); }
};

// A record behind a pointer, sent (InPtr) or sent and replaced by the reply (InOutPtr). A null
// pointer makes no call: there is nothing to send.
template <class T>
struct InPtr : NoWire {
    using Local = T;
    template <class P> static constexpr bool fits = isReadPtr<P, T>;
    template <size_t I, class A> static bool sendable(A& a) { return std::get<I>(a) != nullptr; }
    template <size_t I, class A> static void request(Parcel& d, A& a) { put<T>(d, *std::get<I>(a)); }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) { return loadValue(d, std::get<I>(l)); }
    template <size_t I, class L> static T* pass(L& l) { return &std::get<I>(l); }
    template <size_t I, class A> static void sent(std::string& s, A& a) {
        In<T>::item(s);
        if (std::get<I>(a) != nullptr) describe<T>(s, *std::get<I>(a));
    }
    template <size_t I, class L> static void received(std::string& s, L& l) { In<T>::item(s); describe<T>(s, std::get<I>(l)); }
};
template <class T>
struct InOutPtr : InPtr<T> {
    template <class P> static constexpr bool fits = isPtr<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) { get(r, *std::get<I>(a)); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { put<T>(*r, std::get<I>(l)); }
};

// A caller-sized array: exactly as many values as parameter SizeIdx says, in and out of the
// caller's buffer, no count on the wire; a null buffer is not written through. The stub refuses
// a count a reply could not carry (answered as false, nothing allocated).
template <class T, size_t SizeIdx>
struct OutSized : NoWire {
    using Local = std::vector<T>;
    template <class P> static constexpr bool fits = isPtr<P, T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        T* p = std::get<I>(a);
        const uint32_t n = static_cast<uint32_t>(std::get<SizeIdx>(a));
        for (uint32_t k = 0; k < n; ++k) {
            T v{};
            get(r, v);
            if (p != nullptr) p[k] = v;
        }
    }
    template <size_t I, class L> static bool loadPayload(const Parcel&, L& l) {
        const uint32_t n = static_cast<uint32_t>(std::get<SizeIdx>(l));
        if (n > kMaxWireBytes) return false;
        std::get<I>(l).assign(n, T{});
        return true;
    }
    template <size_t I, class L> static T* pass(L& l) { return std::get<I>(l).data(); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) {
        for (const T& v : std::get<I>(l)) put<T>(*r, v);
    }
};

// Pass-through: the caller builds the whole request (token included) and supplies the reply
// Parcel; the proxy sends the request unchanged and leaves the reply for the caller. The stub
// hands the request, just after the token, and the reply to the implementation. A row's shape
// is (Passed<Rule>, InParcel, OutParcel); Rule turns the transaction status into the result
// and the implementation's result into the stub's status.
struct InParcel : NoWire {
    using Local = const Parcel*;
    template <class P> static constexpr bool fits = std::is_same_v<P, const Parcel&>;
};
struct OutParcel : NoWire {
    using Local = Parcel*;
    template <class P> static constexpr bool fits = isPtr<P, Parcel>;
};
// The status itself.
struct PassStatus {
    using Type = android::status_t;
    static Type fromStatus(android::status_t st) { return st; }
    static android::status_t toStatus(Type v) { return v; }
};
// The status to the caller; the stub answers 0 whatever the operation returns.
struct PassStatusServedOk {
    using Type = android::status_t;
    static Type fromStatus(android::status_t st) { return st; }
    static android::status_t toStatus(Type) { return android::NO_ERROR; }
};
// True for a positive status (the stub answers 1 for true, 0 for false).
struct PassPositive {
    using Type = bool;
    static Type fromStatus(android::status_t st) { return st > 0; }
    static android::status_t toStatus(Type v) { return v ? 1 : 0; }
};
// True for status 0 (the stub answers 0 for true, UNKNOWN_ERROR for false).
struct PassZero {
    using Type = bool;
    static Type fromStatus(android::status_t st) { return st == 0; }
    static android::status_t toStatus(Type v) { return v ? 0 : android::UNKNOWN_ERROR; }
};
// No result (the stub answers 0).
struct PassNothing {
    using Type = void;
};
template <class Rule>
struct Passed {
    using Type = typename Rule::Type;
};

// Result codecs. A plain type R stands for Result<R>.
template <class R>
struct Result {
    using Type = R;
    template <class A> static R read(const Parcel& r, A&) {
        R v{};
        get(r, v);
        return v;
    }
    template <class L> static void write(Parcel* r, const R& v, L&) { put<R>(*r, v); }
};
template <>
struct Result<void> {
    using Type = void;
};

// int16 values counted by parameter CountIdx, kept in a block of the calling thread: the pointer
// stays good for that thread until its next such call, whatever becomes of the connection.
template <size_t CountIdx, size_t N>
struct I16Block {
    using Type = int16_t*;
    template <class A> static int16_t* read(const Parcel& r, A& a) {
        thread_local int16_t block[N];
        const int32_t c = std::get<CountIdx>(a);
        for (int32_t k = 0; k < c && k < static_cast<int32_t>(N); ++k) block[k] = static_cast<int16_t>(r.readInt32());
        return block;
    }
    template <class L> static void write(Parcel* r, const int16_t* v, L& l) {
        const int32_t c = Count<static_cast<int32_t>(N)>::capped(std::get<CountIdx>(l));
        for (int32_t k = 0; k < c; ++k) r->writeInt32(v != nullptr ? v[k] : 0);
    }
};

template <class R, class = void>
struct ResultOf {
    using Codec = Result<R>;
};
template <class R>
struct ResultOf<R, std::void_t<typename R::Type>> {
    using Codec = R;
};

template <class R, class... C>
struct Shape {
    using RC = typename ResultOf<R>::Codec;
    using Ret = typename RC::Type;
    using Idx = std::index_sequence_for<C...>;
    using Locals = std::tuple<typename C::Local...>;

    // The proxy's transaction. The status is not examined: a failed call reads an empty reply.
    template <class A>
    static Ret call(android::IBinder* remote, const android::String16& descriptor, uint32_t code,
                    uint32_t flags, A args) {
        Parcel data, reply;
        if (!sendable(args, Idx{})) {
            if constexpr (!std::is_void_v<Ret>) return Ret{};
            else return;
        }
        data.writeInterfaceToken(descriptor);
        request(data, args, Idx{});
        remote->transact(code, data, &reply, flags);
        readBack(reply, args, Idx{});
        if constexpr (!std::is_void_v<Ret>) return RC::read(reply, args);
    }

    // The stub's side: read the request into locals, call, write outputs then the result.
    // A refused request (size out of bounds, bytes missing, an enumeration outside its values)
    // answers one int32 0 and calls nothing.
    template <class F, class T>
    static android::status_t serve(const Parcel& data, Parcel* reply, F&& invoke, T&& trace) {
        Locals l{};
        if (!load(data, l, Idx{})) {
            reply->writeInt32(0);
            trace(std::string("refused"));
            return android::NO_ERROR;
        }
        trace(received(l, Idx{}));
        finish(reply, l, invoke, Idx{});
        return android::NO_ERROR;
    }

    // The readable form of what a request carries, from the caller's arguments.
    template <class A>
    static std::string sent(A args) {
        return sentText(args, Idx{});
    }

private:
    template <class A, size_t... I>
    static void request(Parcel& d, A& a, std::index_sequence<I...>) {
        (C::template request<I>(d, a), ...);
        (C::template payload<I>(d, a), ...);
    }
    template <class A, size_t... I>
    static bool sendable(A& a, std::index_sequence<I...>) {
        return (C::template sendable<I>(a) && ... && true);
    }
    template <class A, size_t... I>
    static void readBack(const Parcel& r, A& a, std::index_sequence<I...>) {
        (C::template reply<I>(r, a), ...);
    }
    template <size_t... I>
    static bool load(const Parcel& d, Locals& l, std::index_sequence<I...>) {
        bool ok = true;
        ((ok = ok && C::template load<I>(d, l)), ...);
        ((ok = ok && C::template loadPayload<I>(d, l)), ...);
        return ok;
    }
    template <class F, size_t... I>
    static void finish(Parcel* reply, Locals& l, F& invoke, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<Ret>) {
            invoke(C::template pass<I>(l)...);
            (C::template answer<I>(reply, l), ...);
        } else {
            Ret r = invoke(C::template pass<I>(l)...);
            (C::template answer<I>(reply, l), ...);
            RC::write(reply, r, l);
        }
    }
    template <size_t... I>
    static std::string received(Locals& l, std::index_sequence<I...>) {
        std::string s;
        (C::template received<I>(s, l), ...);
        return s;
    }
    template <class A, size_t... I>
    static std::string sentText(A& a, std::index_sequence<I...>) {
        std::string s;
        (C::template sent<I>(s, a), ...);
        return s;
    }
};

template <class Rule>
struct Shape<Passed<Rule>, InParcel, OutParcel> {
    using Ret = typename Rule::Type;
    using Locals = std::tuple<const Parcel*, Parcel*>;

    template <class A>
    static Ret call(android::IBinder* remote, const android::String16&, uint32_t code, uint32_t flags, A args) {
        const Parcel& request = std::get<0>(args);
        Parcel* reply = std::get<1>(args);
        Parcel unused;
        const android::status_t st = remote->transact(code, request, reply != nullptr ? reply : &unused, flags);
        if constexpr (std::is_void_v<Ret>) {
            (void)st;
        } else {
            return Rule::fromStatus(st);
        }
    }
    template <class F, class T>
    static android::status_t serve(const Parcel& data, Parcel* reply, F&& invoke, T&& trace) {
        trace(std::string());
        if constexpr (std::is_void_v<Ret>) {
            invoke(data, reply);
            return android::NO_ERROR;
        } else {
            return Rule::toStatus(invoke(data, reply));
        }
    }
    template <class A>
    static std::string sent(A) {
        return std::string();
    }
};

// A row's roles against its parameter list F (a function type written from the row's
// parameters): as many parameters as roles that have one, each fitting its role.
template <class F>
struct ParametersOf;
template <class R, class... P>
struct ParametersOf<R(P...)> {
    using Type = std::tuple<P...>;
};
template <class R, class... P>
struct ParametersOf<R(P...) const> {
    using Type = std::tuple<P...>;
};
template <class Role, class P, size_t K>
constexpr bool roleFits() {
    static_assert(Role::template fits<P>, "a role does not fit its parameter: Role, P (the parameter's type) and K (its index) are below");
    return Role::template fits<P>;
}
template <class Roles, class Params, size_t... K>
constexpr bool rolesFit(std::index_sequence<K...>) {
    return (roleFits<std::tuple_element_t<K, Roles>, std::tuple_element_t<K, Params>, K>() && ... && true);
}
template <class S, class F>
struct RolesFit;
template <class R, class... C, class F>
struct RolesFit<Shape<R, C...>, F> {
    using Roles = decltype(std::tuple_cat(std::declval<std::conditional_t<C::hasParameter, std::tuple<C>, std::tuple<>>>()...));
    using Params = typename ParametersOf<F>::Type;
    static constexpr bool counted = std::tuple_size_v<Roles> == std::tuple_size_v<Params>;
    static_assert(counted, "a row needs one parameter for each role that takes one");
    static constexpr bool value = [] {
        if constexpr (counted) return rolesFit<Roles, Params>(std::make_index_sequence<std::tuple_size_v<Params>>{});
        else return false;
    }();
};

// Swallows the parameters of a default implementation.
template <class... A>
inline void ignore(const A&...) {}

}  // namespace clientframework

// A table row writes its shape (Result, Codec...); this unpacks it.
#define CF_UNPAREN(...) __VA_ARGS__
