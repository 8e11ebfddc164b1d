// The call tool's arguments of the player's own roles (CallTool.h has the general ones).
#pragma once

#include <clientframework/CallTool.h>

#include <string>
#include <vector>

#include "playerimpl/PlayerRoles.h"

namespace clientframework {
namespace calltool {

template <class T>
struct Arg<StubOut<T>> : Arg<Out<T>> {};
template <size_t N>
struct Arg<RawBytesOut<N>> {
    std::vector<uint8_t> v = std::vector<uint8_t>(N);
    static constexpr bool takes = false;
    uint8_t* arg() { return v.data(); }
    void show(std::string& s, size_t) { s += " " + hex(v.data(), N); }
};

}  // namespace calltool
}  // namespace clientframework
