// Wire forms of the values the service clients exchange: every scalar is one int32 (bool 0 or 1,
// signed values sign-extended, unsigned zero-extended), replies are cut back to the declared
// width, strings travel as String8, records field by field, fixed arrays without a count.
#pragma once

#include <binder/Parcel.h>
#include <utils/Errors.h>
#include <utils/String8.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace clientframework {

using android::Parcel;
using android::String8;

// A record lists its members in declaration order:
//   template <> struct Fields<Rec> { static constexpr auto members = std::make_tuple(&Rec::a, ...); };
// A record that travels in an order of its own (or only some of its fields) for some codes gets
// a named field list of the same form beside it, used through the roles InAs/OutAs/OutPtrAs:
//   struct RecShortReply { static constexpr auto members = std::make_tuple(&Rec::b, &Rec::a); };
// An entry of a field list is a member pointer or an item with put/get/describe (CountedList).
template <class T>
struct Fields;

// The declared values of an enumeration, first..last, for whatever takes one from outside:
//   template <> struct EnumRange<Dtv_Demod_Type> { static constexpr int64_t first = 0, last = 5; };
template <class E>
struct EnumRange;
template <class E, class = void>
struct HasEnumRange : std::false_type {};
template <class E>
struct HasEnumRange<E, std::void_t<decltype(EnumRange<E>::first)>> : std::true_type {};

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(Fields<T>::members)>> : std::true_type {};

template <class T> void put(Parcel& p, const T& v);
template <class T> void get(const Parcel& p, T& v);
template <class T> void describe(std::string& out, const T& v);
template <class T> bool loadValue(const Parcel& p, T& v);

// One entry of a field list applied to the record `v`.
template <class R, class Item>
void putItem(Parcel& p, const R& v, const Item& item) {
    if constexpr (std::is_member_object_pointer_v<Item>) put(p, v.*item);
    else Item::put(p, v);
}
template <class R, class Item>
void getItem(const Parcel& p, R& v, const Item& item) {
    if constexpr (std::is_member_object_pointer_v<Item>) get(p, v.*item);
    else Item::get(p, v);
}
template <class R, class Item>
void describeItem(std::string& out, const R& v, const Item& item) {
    if constexpr (std::is_member_object_pointer_v<Item>) describe(out, v.*item);
    else Item::describe(out, v);
}

// The record's fields in the order of field list L (Fields<T> or a named one).
template <class L, class T>
void putAs(Parcel& p, const T& v) {
    std::apply([&](auto... m) { (putItem(p, v, m), ...); }, L::members);
}
template <class L, class T>
void getAs(const Parcel& p, T& v) {
    std::apply([&](auto... m) { (getItem(p, v, m), ...); }, L::members);
}
template <class L, class T>
void describeAs(std::string& out, const T& v) {
    out += '{';
    bool first = true;
    std::apply([&](auto... m) { ((out += first ? "" : ",", first = false, describeItem(out, v, m)), ...); },
               L::members);
    out += '}';
}

// A counted list inside a record: the count member (any integer width) and the array member.
// Wire: the count as one int32, then that many entries. Writing sends at most the array's
// capacity and that count; reading stores the number of entries read (0 up to the capacity)
// and reads no more than fit, so a caller walking the count stays inside the array.
template <auto CountMember, auto ArrayMember>
struct CountedList {
    template <class R>
    static constexpr int32_t capacity() {
        using A = std::remove_reference_t<decltype(std::declval<R&>().*ArrayMember)>;
        return static_cast<int32_t>(std::extent_v<A>);
    }
    template <class R>
    static int32_t clamp(int64_t n) {
        return n < 0 ? 0 : n > capacity<R>() ? capacity<R>() : static_cast<int32_t>(n);
    }
    template <class R>
    static void put(Parcel& p, const R& v) {
        const int32_t n = clamp<R>(v.*CountMember);
        p.writeInt32(n);
        for (int32_t k = 0; k < n; ++k) ::clientframework::put(p, (v.*ArrayMember)[k]);
    }
    template <class R>
    static void get(const Parcel& p, R& v) {
        const int32_t n = clamp<R>(p.readInt32());
        for (int32_t k = 0; k < n; ++k) ::clientframework::get(p, (v.*ArrayMember)[k]);
        v.*CountMember = static_cast<std::remove_reference_t<decltype(v.*CountMember)>>(n);
    }
    template <class R>
    static void describe(std::string& out, const R& v) {
        const int32_t n = clamp<R>(v.*CountMember);
        out += std::to_string(n) + ":[";
        for (int32_t k = 0; k < n; ++k) {
            if (k > 0) out += ',';
            ::clientframework::describe(out, (v.*ArrayMember)[k]);
        }
        out += ']';
    }
};

// A byte array inside a record that travels as its memory image (padded to 4 bytes by the
// Parcel). A reply too short leaves it as it was.
template <auto ArrayMember>
struct RawArray {
    template <class R>
    static void put(Parcel& p, const R& v) {
        p.write(&(v.*ArrayMember), sizeof(v.*ArrayMember));
    }
    template <class R>
    static void get(const Parcel& p, R& v) {
        std::remove_reference_t<decltype(v.*ArrayMember)> image;
        if (p.read(&image, sizeof image) == android::NO_ERROR) std::memcpy(&(v.*ArrayMember), &image, sizeof image);
    }
    template <class R>
    static void describe(std::string& out, const R& v) {
        static const char digits[] = "0123456789abcdef";
        const auto* b = reinterpret_cast<const uint8_t*>(&(v.*ArrayMember));
        out += '<';
        for (size_t k = 0; k < sizeof(v.*ArrayMember); ++k) {
            out += digits[b[k] >> 4];
            out += digits[b[k] & 15];
        }
        out += '>';
    }
};

template <class T>
void put(Parcel& p, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        p.writeInt32(v ? 1 : 0);
    } else if constexpr (std::is_enum_v<T>) {
        p.writeInt32(static_cast<int32_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= sizeof(int32_t), "wider values need a rule of their own");
        p.writeInt32(static_cast<int32_t>(v));
    } else if constexpr (std::is_same_v<T, String8>) {
        p.writeString8(v);
    } else if constexpr (std::is_array_v<T>) {
        for (const auto& e : v) put(p, e);
    } else if constexpr (IsRecord<T>::value) {
        putAs<Fields<T>>(p, v);
    } else {
        static_assert(sizeof(T) == 0, "no wire form for this type");
    }
}

// Reads past the end of a reply give 0 and empty strings, so a failed call reads as zeros.
template <class T>
void get(const Parcel& p, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        v = p.readInt32() != 0;
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        static_assert(sizeof(T) <= sizeof(int32_t), "wider values need a rule of their own");
        // Keeps the low bits of the declared width (65535 read as int16 is -1).
        v = static_cast<T>(p.readInt32());
    } else if constexpr (std::is_same_v<T, String8>) {
        v = p.readString8();
    } else if constexpr (std::is_array_v<T>) {
        for (auto& e : v) get(p, e);
    } else if constexpr (IsRecord<T>::value) {
        getAs<Fields<T>>(p, v);
    } else {
        static_assert(sizeof(T) == 0, "no wire form for this type");
    }
}

// The service side's read of a request value: as get, but an enumeration outside its declared
// values is refused (false, left as it was) before it becomes the enumeration type, inside
// records and arrays too. The stub then answers its refusal and calls nothing.
template <class L, class T>
bool loadValueAs(const Parcel& p, T& v) {
    bool ok = true;
    std::apply(
        [&](auto... m) {
            auto one = [&](auto item) {
                if constexpr (std::is_member_object_pointer_v<decltype(item)>) ok = loadValue(p, v.*item) && ok;
                else decltype(item)::get(p, v);
            };
            (one(m), ...);
        },
        L::members);
    return ok;
}
template <class T>
bool loadValue(const Parcel& p, T& v) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(HasEnumRange<T>::value, "an enumeration a service takes needs its EnumRange");
        static_assert(sizeof(T) <= sizeof(int32_t), "wider values need a rule of their own");
        const int64_t raw = p.readInt32();
        if (raw < EnumRange<T>::first || raw > EnumRange<T>::last) return false;
        v = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_array_v<T>) {
        bool ok = true;
        for (auto& e : v) ok = loadValue(p, e) && ok;
        return ok;
    } else if constexpr (IsRecord<T>::value) {
        return loadValueAs<Fields<T>>(p, v);
    } else {
        get(p, v);
        return true;
    }
}

// Readable form of a value, for journals and test messages.
template <class T>
void describe(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        out += std::to_string(static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, String8>) {
        out += '"';
        out.append(v.string(), v.size());
        out += '"';
    } else if constexpr (std::is_array_v<T>) {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            describe(out, e);
        }
        out += ']';
    } else if constexpr (IsRecord<T>::value) {
        describeAs<Fields<T>>(out, v);
    } else {
        static_assert(sizeof(T) == 0, "no readable form for this type");
    }
}

}  // namespace clientframework
