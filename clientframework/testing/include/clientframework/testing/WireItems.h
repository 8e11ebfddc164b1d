// Wire tables of the client tests: the words of a request or reply written out as int32 values
// and String8s, and one case's check against the raw recorder.
#pragma once

#include <binder/IBinder.h>
#include <binder/Parcel.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>
#include <utils/String16.h>
#include <utils/String8.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clientframework/testing/Fixture.h"

namespace wireitems {

struct Item {
    bool isString;
    int32_t i;
    std::string s;
};
inline Item I(int64_t v) { return Item{false, static_cast<int32_t>(v), {}}; }
inline Item S(const char* v) { return Item{true, 0, v}; }

inline void fill(android::Parcel& p, const std::vector<Item>& items) {
    for (const Item& it : items) {
        if (it.isString) p.writeString8(android::String8(it.s.c_str()));
        else p.writeInt32(it.i);
    }
}

inline std::vector<Item> join(std::vector<Item> a, const std::vector<Item>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes of a request: the interface token, then the items.
inline std::vector<uint8_t> request(const char* descriptor, const std::vector<Item>& items) {
    android::Parcel p;
    p.writeInterfaceToken(android::String16(descriptor));
    fill(p, items);
    return std::vector<uint8_t>(p.data(), p.data() + p.dataSize());
}

// One row of a wire table: the call through the facade (which checks the decoded results), the
// words its request carries after the token, the scripted reply, what it prints on standard
// output (empty: nothing).
template <class Facade>
struct WireCase {
    uint32_t code;
    std::vector<Item> request;
    std::vector<Item> reply;
    std::function<void(Facade&)> call;
    std::string printed = {};
};

// Scripts the reply, makes the call and checks the one request the recorder got.
template <class Facade>
void checkWire(cftest::Recorder& recorder, Facade& facade, const char* descriptor, const WireCase<Facade>& c) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    android::Parcel reply;
    fill(reply, c.reply);
    recorder.script(c.code, reply);
    const std::string out = testing_support::captureStdout([&] { c.call(facade); });
    cftest::Recorder::Record r;
    ASSERT_TRUE(recorder.take(&r));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.bytes, request(descriptor, c.request));
    EXPECT_EQ(out, c.printed);
}

// Nothing reached the recorder within a short while.
inline bool nothingSent(cftest::Recorder& recorder) {
    cftest::Recorder::Record r;
    return !recorder.take(&r, 200);
}

}  // namespace wireitems
