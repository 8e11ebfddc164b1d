// Wire tables of the client tests: the words of a request or reply written out as int32 values
// and String8s, and one case's check against the raw recorder.
#pragma once

#include "clientframework/testing/Collector.h"

#include <binder/Binder.h>
#include <binder/IBinder.h>
#include <binder/Parcel.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>
#include <utils/String16.h>
#include <utils/String8.h>
#include <clientframework/Wire.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>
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

// Checks every case; returns the codes they covered, sorted, each once, with `more` (codes
// other tests cover).
template <class Facade>
std::vector<uint32_t> checkEveryCase(cftest::Recorder& recorder, Facade& facade, const char* descriptor,
                                     const std::vector<WireCase<Facade>>& cases, std::vector<uint32_t> more = {}) {
    for (const WireCase<Facade>& c : cases) {
        checkWire(recorder, facade, descriptor, c);
        more.push_back(c.code);
    }
    std::sort(more.begin(), more.end());
    more.erase(std::unique(more.begin(), more.end()), more.end());
    return more;
}

// The codes first..last without `gaps`.
inline std::vector<uint32_t> codeRange(uint32_t first, uint32_t last, const std::vector<uint32_t>& gaps = {}) {
    std::vector<uint32_t> codes;
    for (uint32_t c = first; c <= last; ++c)
        if (std::find(gaps.begin(), gaps.end(), c) == gaps.end()) codes.push_back(c);
    return codes;
}

// Nothing reached the recorder within a short while.
inline bool nothingSent(cftest::Recorder& recorder) {
    cftest::Recorder::Record r;
    return !recorder.take(&r, 200);
}

}  // namespace wireitems

namespace wireitems {

// What reached a test's listener: the slot and the values, in order.
struct EventHeard {
    int slot;
    int32_t nEvt, ext1, ext2;
    std::string text;
};
class EventLog : public cftest::Collector<EventHeard> {
public:
    using Heard = EventHeard;
};

}  // namespace wireitems

namespace wireitems {

// A record made on storage full of 0xAA, in readable form: every number it shows should be 0.
template <class T>
std::string madeOnDirtyStorage() {
    alignas(T) unsigned char storage[sizeof(T)];
    std::fill(std::begin(storage), std::end(storage), 0xAA);
    T* p = new (storage) T;
    std::string s;
    clientframework::describe(s, *p);
    p->~T();
    return s;
}
inline bool allZero(const std::string& described) {
    return described.find_first_of("123456789-") == std::string::npos && described.find("true") == std::string::npos;
}

}  // namespace wireitems

namespace wireitems {

// A client test's board: the raw recorder registered as `service` and a facade connected to it,
// disconnected before the service goes so that no death notice races the test's end.
template <class Facade>
class ClientFixture : public testing::Test {
protected:
    explicit ClientFixture(const char* service) : recorder(service) {}
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        ASSERT_TRUE(recorder.ok());
        ASSERT_TRUE(recorder.waitRegistered());
        facade = Facade::connect();
        ASSERT_NE(facade, nullptr);
    }
    void TearDown() override {
        if (facade != nullptr) facade->disconnect();
    }
    cftest::Board board;
    cftest::Recorder recorder;
    android::sp<Facade> facade;
};

// A wire test's board: the facade against the raw recorder registered as `service`, its
// requests carrying the token of `descriptor`.
template <class Facade>
class WireFixture : public ClientFixture<Facade> {
protected:
    WireFixture(const char* service, const char* descriptor) : ClientFixture<Facade>(service), descriptor(descriptor) {}
    // Checks every case of a wire table; the codes they and `more` cover, sorted, each once.
    std::vector<uint32_t> everyCode(const std::vector<WireCase<Facade>>& cases, std::vector<uint32_t> more = {}) {
        return checkEveryCase(this->recorder, *this->facade, descriptor, cases, std::move(more));
    }
    const char* const descriptor;
};

// A service-side connection that keeps each call it handled with its readable arguments.
template <class Defaults>
class RecordingStub : public Defaults {
public:
    struct Call {
        uint32_t code;
        std::string name;
        std::string arguments;
    };
    std::vector<Call> calls;

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        calls.push_back(Call{code, name, arguments});
    }
};

// The recorder is killed: exactly one death notice, at `slot`, with (0, 0, 0).
inline void expectOneDeath(cftest::Recorder& recorder, EventLog& log, int slot) {
    recorder.kill();
    log.waitFor(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a second notice would show now
    const auto heard = log.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].slot, slot);
    EXPECT_EQ(heard[0].nEvt, 0);
    EXPECT_EQ(heard[0].ext1, 0);
    EXPECT_EQ(heard[0].ext2, 0);
}

}  // namespace wireitems

namespace wireitems {

// A callback object that keeps the code and the bytes of the last transaction it was sent.
class RawClient : public android::BBinder {
public:
    uint32_t code = 0;
    std::vector<uint8_t> bytes;

protected:
    android::status_t onTransact(uint32_t c, const android::Parcel& data, android::Parcel*, uint32_t) override {
        code = c;
        bytes.assign(data.data(), data.data() + data.dataSize());
        return android::NO_ERROR;
    }
};

}  // namespace wireitems
