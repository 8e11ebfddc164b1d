// Wire roles the player needs beyond the framework's general ones.
#pragma once

#include <binder/IBinder.h>
#include <binder/Parcel.h>
#include <clientframework/Shape.h>
#include <utils/Errors.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "playerimpl/PlayerImplType.h"

namespace clientframework {

// Fixed array of N values behind a pointer, sent without a count; none behind a null pointer.
template <class T, size_t N>
struct InArray : NoWire {
    using Local = std::array<T, N>;
    template <size_t I, class A> static bool ready(A& a) { return std::get<I>(a) != nullptr; }
    template <size_t I, class A> static void request(Parcel& d, A& a) {
        const T* p = std::get<I>(a);
        for (size_t k = 0; k < N; ++k) put<T>(d, p != nullptr ? p[k] : T{});
    }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) {
        for (T& v : std::get<I>(l)) get(d, v);
        return true;
    }
    template <size_t I, class L> static T* pass(L& l) { return std::get<I>(l).data(); }
    template <size_t I, class A> static void sent(std::string& s, A& a) { text(s, std::get<I>(a)); }
    template <size_t I, class L> static void received(std::string& s, L& l) { text(s, std::get<I>(l).data()); }
    static void text(std::string& s, const T* p) {
        if (!s.empty()) s += ", ";
        s += '[';
        for (size_t k = 0; k < N; ++k) {
            if (k > 0) s += ',';
            describe(s, p != nullptr ? p[k] : T{});
        }
        s += ']';
    }
};

// A memory image behind a pointer, sent; none behind a null pointer.
template <class T>
struct RawInPtr : NoWire {
    static_assert(std::is_trivially_copyable_v<T>, "memory images only of plain records");
    using Local = T;
    template <size_t I, class A> static bool ready(A& a) { return std::get<I>(a) != nullptr; }
    template <size_t I, class A> static void request(Parcel& d, A& a) {
        const T* p = std::get<I>(a);
        T v{};
        if (p != nullptr) v = *p;
        d.write(&v, sizeof(T));
    }
    template <size_t I, class L> static bool load(const Parcel& d, L& l) {
        return d.read(&std::get<I>(l), sizeof(T)) == android::NO_ERROR;
    }
    template <size_t I, class L> static T* pass(L& l) { return &std::get<I>(l); }
    template <size_t I, class A> static void sent(std::string& s, A& a) { hex(s, std::get<I>(a)); }
    template <size_t I, class L> static void received(std::string& s, L& l) { hex(s, &std::get<I>(l)); }
    static void hex(std::string& s, const T* p) {
        T v{};
        if (p != nullptr) v = *p;
        InBytes<0>::hex(s, reinterpret_cast<const uint8_t*>(&v), sizeof(T));
    }
};

// A memory image of N bytes read into the caller's memory behind a pointer. A reply too short
// leaves it as it was; a null pointer is not written through.
template <size_t N>
struct RawBytesOut : NoWire {
    using Local = std::array<uint8_t, N>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        std::vector<uint8_t> v(N);
        if (r.read(v.data(), N) != android::NO_ERROR) return;
        auto* p = std::get<I>(a);
        if (p != nullptr) std::memcpy(p, v.data(), N);
    }
    template <size_t I, class L> static auto* pass(L& l) { return std::get<I>(l).data(); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { r->write(std::get<I>(l).data(), N); }
};

template <class T>
struct RawOutPtr : NoWire {
    static_assert(std::is_trivially_copyable_v<T>, "memory images only of plain records");
    using Local = T;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        T v{};
        if (r.read(&v, sizeof(T)) != android::NO_ERROR) return;
        if (T* p = std::get<I>(a)) *p = v;
    }
    template <size_t I, class L> static T* pass(L& l) { return &std::get<I>(l); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { r->write(&std::get<I>(l), sizeof(T)); }
};

// An output the proxy does not send but the stub reads from the request (0 when absent) and
// hands to the operation.
template <class T>
struct StubOut : Out<T> {
    template <size_t I, class L> static bool load(const Parcel& d, L& l) {
        get(d, std::get<I>(l));
        return true;
    }
};

// A caller-sized array: exactly as many values as parameter SizeIdx says, no count on the wire.
template <class T, size_t SizeIdx>
struct OutSized : NoWire {
    using Local = std::vector<T>;
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        T* p = std::get<I>(a);
        const uint32_t n = static_cast<uint32_t>(std::get<SizeIdx>(a));
        for (uint32_t k = 0; k < n; ++k) {
            T v{};
            get(r, v);
            if (p != nullptr) p[k] = v;
        }
    }
    // More than a reply can carry: refused (answered false, nothing allocated).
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

// getAudioInfo's reply: the count and the two current values, then one block per entry, at
// most 16; the record says how many entries were filled.
struct AudioInfoOut : NoWire {
    using Local = DtvAudioInfo;
    static int32_t blocks(int32_t count) { return count < 0 ? 0 : count > kMaxAudioInfo ? kMaxAudioInfo : count; }
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        DtvAudioInfo& info = std::get<I>(a);
        const int32_t n = blocks(r.readInt32());
        get(r, info.currentAudioIndex);
        get(r, info.currentChannelMode);
        for (int32_t k = 0; k < n; ++k) get(r, info.audInfo[k]);
        info.audLangNum = static_cast<int16_t>(n);
    }
    template <size_t I, class L> static DtvAudioInfo& pass(L& l) { return std::get<I>(l); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) {
        const DtvAudioInfo& info = std::get<I>(l);
        const int32_t n = blocks(info.audLangNum);
        r->writeInt32(n);
        put(*r, info.currentAudioIndex);
        put(*r, info.currentChannelMode);
        for (int32_t k = 0; k < n; ++k) put(*r, info.audInfo[k]);
    }
};

// The EAS record in its own order, its byte arrays as memory images.
struct EasOut : NoWire {
    using Local = MwAtscEasInfo;
    static void image(const Parcel& r, signed char* p, size_t n) {
        std::vector<uint8_t> v(n);
        if (r.read(v.data(), n) == android::NO_ERROR) std::memcpy(p, v.data(), n);
    }
    static void read(const Parcel& r, MwAtscEasInfo& e) {
        get(r, e.u8VerNum);
        get(r, e.u16EAS_EventID);
        image(r, e.au8EAS_OriginatorCode, sizeof e.au8EAS_OriginatorCode);
        get(r, e.u8AlertTimeRemain);
        get(r, e.u32EventStartTime);
        get(r, e.u16EventDuration);
        get(r, e.u8AlertPriority);
        get(r, e.u16DetailsMajorNum);
        get(r, e.u16DetailsMinorNum);
        get(r, e.u8LocationCodeCount);
        get(r, e.astLocationCode);
        get(r, e.u8ExceptionCount);
        get(r, e.astException);
        image(r, e.au8EAS_EventCode, sizeof e.au8EAS_EventCode);
        image(r, e.au8NatActText, sizeof e.au8NatActText);
        image(r, e.au8AlertText, sizeof e.au8AlertText);
    }
    static void write(Parcel& r, const MwAtscEasInfo& e) {
        put(r, e.u8VerNum);
        put(r, e.u16EAS_EventID);
        r.write(e.au8EAS_OriginatorCode, sizeof e.au8EAS_OriginatorCode);
        put(r, e.u8AlertTimeRemain);
        put(r, e.u32EventStartTime);
        put(r, e.u16EventDuration);
        put(r, e.u8AlertPriority);
        put(r, e.u16DetailsMajorNum);
        put(r, e.u16DetailsMinorNum);
        put(r, e.u8LocationCodeCount);
        put(r, e.astLocationCode);
        put(r, e.u8ExceptionCount);
        put(r, e.astException);
        r.write(e.au8EAS_EventCode, sizeof e.au8EAS_EventCode);
        r.write(e.au8NatActText, sizeof e.au8NatActText);
        r.write(e.au8AlertText, sizeof e.au8AlertText);
    }
    template <size_t I, class A> static void reply(const Parcel& r, A& a) {
        MwAtscEasInfo* p = std::get<I>(a);
        if (p != nullptr) {
            read(r, *p);
            return;
        }
        MwAtscEasInfo skipped;
        read(r, skipped);
    }
    template <size_t I, class L> static MwAtscEasInfo* pass(L& l) { return &std::get<I>(l); }
    template <size_t I, class L> static void answer(Parcel* r, L& l) { write(*r, std::get<I>(l)); }
};

// A caller's Parcel passed through: sent as it stands (token included), the reply landing in
// the caller's reply Parcel; the stub hands the request (after the token) and the reply over.
struct PassRequest {};
struct PassReply {};
// The result made from the transaction's status.
struct PassOk {
    using Type = bool;
    static bool of(android::status_t st) { return st == android::NO_ERROR; }
};
struct PassStatus {
    using Type = android::status_t;
    static android::status_t of(android::status_t st) { return st; }
};
struct PassVoid {
    using Type = void;
    static void of(android::status_t) {}
};

template <class R>
struct Shape<R, PassRequest, PassReply> {
    using Ret = typename R::Type;
    using Locals = std::tuple<>;

    template <class A>
    static Ret call(android::IBinder* remote, const android::String16&, uint32_t code, uint32_t flags, A args) {
        const Parcel& request = std::get<0>(args);
        Parcel* reply = std::get<1>(args);
        Parcel scratch;
        const android::status_t st = remote->transact(code, request, reply != nullptr ? reply : &scratch, flags);
        return R::of(st);
    }
    template <class F, class T>
    static android::status_t serve(const Parcel& data, Parcel* reply, F&& invoke, T&& trace) {
        trace(std::string());
        invoke(data, reply);
        return android::NO_ERROR;
    }
    template <class A>
    static std::string sent(A) {
        return std::string();
    }
};

}  // namespace clientframework
