// A binder object as a method parameter: written and read as a strong binder.
#pragma once

#include <binder/IBinder.h>
#include <clientframework/Shape.h>

#include <string>

namespace middleware {

struct InBinder : clientframework::NoWire {
    using Local = android::sp<android::IBinder>;
    template <class P> static constexpr bool fits = clientframework::isValue<P, Local>;
    template <size_t I, class A> static void request(android::Parcel& d, A& a) { d.writeStrongBinder(std::get<I>(a)); }
    template <size_t I, class L> static bool load(const android::Parcel& d, L& l) {
        std::get<I>(l) = d.readStrongBinder();
        return true;
    }
    template <size_t I, class L> static decltype(auto) pass(L& l) { return std::get<I>(l); }
    template <size_t I, class L> static void received(std::string& s, L& l) {
        if (!s.empty()) s += ", ";
        s += std::get<I>(l) != nullptr ? "binder" : "null";
    }
};

}  // namespace middleware
