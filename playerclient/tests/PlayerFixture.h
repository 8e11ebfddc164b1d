// The player's test set-up: a board with its service manager, the raw recorder registered as
// "halvo.PlayerImpl" and a facade connected to it; the catalogue of the player's operations.
#pragma once

#include <clientframework/testing/Catalogue.h>
#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/LogCapture.h>
#include <clientframework/testing/WireItems.h>
#include <gtest/gtest.h>
#include <playerimpl/PlayerImpl.h>

#include <array>
#include <vector>

namespace catalogue {

// The player's own roles.
template <class T>
struct Sample<StubOut<T>> : Sample<Out<T>> {
    using Sample<Out<T>>::Sample;
};
template <size_t N>
struct Sample<RawBytesOut<N>> {
    std::array<uint8_t, N> v{};
    explicit Sample(int) {}
    uint8_t* arg() { return v.data(); }
};

}  // namespace catalogue

namespace playertest {

using namespace android;
using Record = cftest::Recorder::Record;

inline const auto& catalogue() {
    static const auto entries = CF_CATALOGUE(PlayerImpl, PlayerImpl, PLAYER_METHODS);
    return entries;
}

class RecorderTest : public wireitems::ClientFixture<PlayerImpl> {
protected:
    RecorderTest() : ClientFixture("halvo.PlayerImpl") {}
};

}  // namespace playertest
