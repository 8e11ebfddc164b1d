// Wire forms of the values the service clients exchange: every scalar is one int32 (bool 0 or 1,
// signed values sign-extended, unsigned zero-extended), replies are cut back to the declared
// width, strings travel as String8, records field by field, fixed arrays without a count.
#pragma once

#include <binder/Parcel.h>
#include <utils/String8.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

namespace clientframework {

using android::Parcel;
using android::String8;

// A record lists its members in declaration order:
//   template <> struct Fields<Rec> { static constexpr auto members = std::make_tuple(&Rec::a, ...); };
template <class T>
struct Fields;

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(Fields<T>::members)>> : std::true_type {};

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
        std::apply([&](auto... m) { (put(p, v.*m), ...); }, Fields<T>::members);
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
        std::apply([&](auto... m) { (get(p, v.*m), ...); }, Fields<T>::members);
    } else {
        static_assert(sizeof(T) == 0, "no wire form for this type");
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
        out += '{';
        bool first = true;
        std::apply(
            [&](auto... m) {
                ((out += first ? "" : ",", first = false, describe(out, v.*m)), ...);
            },
            Fields<T>::members);
        out += '}';
    } else {
        static_assert(sizeof(T) == 0, "no readable form for this type");
    }
}

}  // namespace clientframework
