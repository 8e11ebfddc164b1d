// The wire forms of the framework's parameter roles, proxy side against bytes written out by
// hand, and the stub side reading them back.
#include <binder/Binder.h>
#include <binder/Parcel.h>
#include <clientframework/Shape.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace android;
using namespace clientframework;

namespace {

// A local object that keeps the last request and answers with scripted bytes.
class Echo : public BBinder {
public:
    std::vector<uint8_t> request;
    std::function<void(Parcel*)> answer;
    uint32_t code = 0;
    status_t status = NO_ERROR;

protected:
    status_t onTransact(uint32_t c, const Parcel& data, Parcel* reply, uint32_t) override {
        code = c;
        request.assign(data.data(), data.data() + data.dataSize());
        if (answer) answer(reply);
        return status;
    }
};

const String16 kDescriptor("halvo.IDemo");

std::vector<uint8_t> bytes(const std::function<void(Parcel&)>& fill) {
    Parcel p;
    p.writeInterfaceToken(kDescriptor);
    fill(p);
    return std::vector<uint8_t>(p.data(), p.data() + p.dataSize());
}

struct Raw {
    uint8_t a[6];
};

struct Rec {
    int16_t a = 0;
    int32_t b = 0;
    uint8_t c = 0;
};
// A reply that carries c, then a; b is not on the wire.
struct RecShort {
    static constexpr auto members = std::make_tuple(&Rec::c, &Rec::a);
};

struct Entry {
    String8 name;
    int16_t id = 0;
};
struct Listing {
    int16_t count = 0;
    Entry entries[3];
};

// An enumeration whose values need three bits: 11 is none of them.
enum Mode { MODE_OFF = 0, MODE_ON = 1, MODE_AUTO = 2, MODE_LAST = 5 };
struct Setting {
    int32_t id = 0;
    Mode mode = MODE_OFF;
};

}  // namespace

namespace clientframework {
template <>
struct Fields<Entry> {
    static constexpr auto members = std::make_tuple(&Entry::name, &Entry::id);
};
template <>
struct Fields<Listing> {
    static constexpr auto members = std::make_tuple(CountedList<&Listing::count, &Listing::entries>{});
};
template <>
struct Fields<Setting> {
    static constexpr auto members = std::make_tuple(&Setting::id, &Setting::mode);
};
template <>
struct EnumRange<Mode> {
    static constexpr int64_t first = MODE_OFF, last = MODE_LAST;
};
}  // namespace clientframework

TEST(ClientShape, ScalarsWidenInRequestsAndNarrowInReplies) {
    sp<Echo> echo = new Echo();
    echo->answer = [](Parcel* r) { r->writeInt32(0x1FF); };
    using S = Shape<uint8_t, In<int8_t>, In<uint16_t>, In<bool>, In<uint32_t>>;
    int8_t a = -2;
    uint16_t b = 0xFFFF;
    bool c = true;
    uint32_t d = 0x80000001u;
    EXPECT_EQ(S::call(echo.get(), kDescriptor, 7, 0, std::forward_as_tuple(a, b, c, d)), 255);
    EXPECT_EQ(echo->code, 7u);
    EXPECT_EQ(echo->request, bytes([](Parcel& p) {
                  p.writeInt32(-2);
                  p.writeInt32(65535);
                  p.writeInt32(1);
                  p.writeInt32(static_cast<int32_t>(0x80000001u));
              }));
}

TEST(ClientShape, Int64AndMemoryImages) {
    sp<Echo> echo = new Echo();
    using S = Shape<void, In64<uint32_t>, In<bool>, RawIn<Raw>>;
    uint32_t key = 0xFFFFFFFFu;
    bool pressed = false;
    Raw raw{{1, 2, 3, 4, 5, 6}};
    S::call(echo.get(), kDescriptor, 3, 0, std::forward_as_tuple(key, pressed, raw));
    EXPECT_EQ(echo->request, bytes([](Parcel& p) {
                  p.writeInt64(4294967295LL);
                  p.writeInt32(0);
                  const uint8_t image[8] = {1, 2, 3, 4, 5, 6, 0, 0};
                  p.write(image, 8);
              }));

    // the stub reads the same values back
    Parcel data;
    data.write(echo->request.data(), echo->request.size());
    data.setDataPosition(0);
    ASSERT_TRUE(data.enforceInterface(kDescriptor));
    Parcel reply;
    uint32_t gotKey = 0;
    Raw gotRaw{};
    S::serve(data, &reply, [&](uint32_t k, bool, Raw& r) { gotKey = k, gotRaw = r; }, [](const std::string&) {});
    EXPECT_EQ(gotKey, 0xFFFFFFFFu);
    EXPECT_EQ(std::memcmp(gotRaw.a, raw.a, 6), 0);
}

// A memory image the reply does not hold is left as it was; counted values read zeros.
TEST(ClientShape, ShortRepliesLeaveImagesAndReadZeros) {
    sp<Echo> echo = new Echo();
    echo->answer = [](Parcel* r) { r->writeInt32(5); };
    using S = Shape<int32_t, RawOut<Raw>, InOut<String8>>;
    Raw raw{{9, 9, 9, 9, 9, 9}};
    String8 text("keep?");
    EXPECT_EQ(S::call(echo.get(), kDescriptor, 4, 0, std::forward_as_tuple(raw, text)), 0);
    EXPECT_EQ(raw.a[0], 9);
    EXPECT_EQ(text.size(), 0u);
}

TEST(ClientShape, RecordInAnOrderOfItsOwn) {
    sp<Echo> echo = new Echo();
    Rec in;
    in.a = -3;
    in.b = 77;
    in.c = 200;
    Shape<void, InAs<Rec, RecShort>>::call(echo.get(), kDescriptor, 2, 0, std::forward_as_tuple(in));
    EXPECT_EQ(echo->request, bytes([](Parcel& p) {
                  p.writeInt32(200);
                  p.writeInt32(-3);
              }));

    // read back in that order; the unlisted field keeps the caller's value
    echo->answer = [](Parcel* r) {
        r->writeInt32(0x1FF);
        r->writeInt32(40000);
    };
    using S = Shape<void, OutPtrAs<Rec, RecShort>>;
    Rec out;
    out.b = 5;
    S::call(echo.get(), kDescriptor, 3, 0, std::forward_as_tuple(&out));
    EXPECT_EQ(out.c, 0xFF);
    EXPECT_EQ(out.a, -25536);
    EXPECT_EQ(out.b, 5);
    Rec* none = nullptr;
    S::call(echo.get(), kDescriptor, 3, 0, std::forward_as_tuple(none));  // nothing written, no crash

    // a short reply reads 0 into the listed fields
    echo->answer = [](Parcel* r) { r->writeInt32(9); };
    Rec shortOut;
    shortOut.a = 11;
    shortOut.b = 12;
    Shape<void, OutAs<Rec, RecShort>>::call(echo.get(), kDescriptor, 4, 0, std::forward_as_tuple(shortOut));
    EXPECT_EQ(shortOut.c, 9);
    EXPECT_EQ(shortOut.a, 0);
    EXPECT_EQ(shortOut.b, 12);

    // the stub writes the same order, and reads it from a request
    Parcel data, reply;
    data.writeInt32(7);
    data.writeInt32(-8);
    data.setDataPosition(0);
    Rec got;
    Shape<void, InAs<Rec, RecShort>, OutAs<Rec, RecShort>>::serve(
        data, &reply,
        [&](Rec& i, Rec& o) {
            got = i;
            o.a = 1;
            o.b = 2;
            o.c = 3;
        },
        [](const std::string&) {});
    EXPECT_EQ(got.c, 7);
    EXPECT_EQ(got.a, -8);
    reply.setDataPosition(0);
    EXPECT_EQ(reply.readInt32(), 3);
    EXPECT_EQ(reply.readInt32(), 1);
    EXPECT_EQ(reply.dataAvail(), 0u);
}

TEST(ClientShape, CountedListStoresTheEntriesRead) {
    struct Case {
        int32_t announced;
        int32_t stored;
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{300, 3}, Case{-1, 0}}) {
        SCOPED_TRACE(c.announced);
        sp<Echo> echo = new Echo();
        echo->answer = [&](Parcel* r) {
            r->writeInt32(c.announced);
            for (int k = 0; k < 5; ++k) {
                r->writeString8(String8(("n" + std::to_string(k)).c_str()));
                r->writeInt32(100 + k);
            }
        };
        Listing out;
        out.count = 99;
        for (auto& e : out.entries) e.id = -7;
        Shape<void, Out<Listing>>::call(echo.get(), kDescriptor, 5, 0, std::forward_as_tuple(out));
        EXPECT_EQ(out.count, c.stored);
        for (int k = 0; k < 3; ++k) {
            if (k < c.stored) {
                EXPECT_EQ(std::string(out.entries[k].name.string()), "n" + std::to_string(k));
                EXPECT_EQ(out.entries[k].id, 100 + k);
            } else {
                EXPECT_EQ(out.entries[k].id, -7) << "entry " << k << " past the count was written";
            }
        }
    }
    // writing sends at most the capacity, and that count
    Listing many;
    many.count = 300;
    for (int k = 0; k < 3; ++k) many.entries[k] = Entry{String8("e"), static_cast<int16_t>(k)};
    Parcel p;
    put(p, many);
    p.setDataPosition(0);
    EXPECT_EQ(p.readInt32(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(std::string(p.readString8().string()), "e");
        EXPECT_EQ(p.readInt32(), k);
    }
    EXPECT_EQ(p.dataAvail(), 0u);
}

TEST(ClientShape, PassThroughSendsTheCallersParcelAndReturnsTheStatus) {
    sp<Echo> echo = new Echo();
    echo->answer = [](Parcel* r) { r->writeInt32(0x5A5A); };
    Parcel request;
    request.writeInterfaceToken(String16("halvo.IOther"));  // the caller's own token, sent as it is
    request.writeInt32(42);
    const std::vector<uint8_t> sentBytes(request.data(), request.data() + request.dataSize());

    struct Case {
        status_t status;
        status_t asStatus;
        bool positive;
        bool zero;
    };
    for (const Case c : {Case{NO_ERROR, NO_ERROR, false, true}, Case{1, 1, true, false},
                         Case{DEAD_OBJECT, DEAD_OBJECT, false, false}}) {
        SCOPED_TRACE(c.status);
        echo->status = c.status;
        Parcel reply;
        EXPECT_EQ((Shape<Passed<PassStatus>, InParcel, OutParcel>::call(echo.get(), kDescriptor, 33, 0,
                                                                        std::forward_as_tuple(request, &reply))),
                  c.asStatus);
        EXPECT_EQ(echo->request, sentBytes);
        EXPECT_EQ(echo->code, 33u);
        reply.setDataPosition(0);
        EXPECT_EQ(reply.readInt32(), 0x5A5A);  // left for the caller
        Parcel* noReply = nullptr;
        EXPECT_EQ((Shape<Passed<PassPositive>, InParcel, OutParcel>::call(echo.get(), kDescriptor, 45, 0,
                                                                          std::forward_as_tuple(request, noReply))),
                  c.positive);
        EXPECT_EQ((Shape<Passed<PassZero>, InParcel, OutParcel>::call(echo.get(), kDescriptor, 154, 0,
                                                                      std::forward_as_tuple(request, &reply))),
                  c.zero);
    }

    // stub side: the implementation gets both Parcels; its result becomes the status
    Parcel data, reply;
    data.writeInt32(8);
    data.setDataPosition(0);
    const Parcel* seen = nullptr;
    auto impl = [&](const Parcel& d, Parcel* r) {
        seen = &d;
        r->writeInt32(d.readInt32() * 2);
        return true;
    };
    auto trace = [](const std::string&) {};
    EXPECT_EQ((Shape<Passed<PassPositive>, InParcel, OutParcel>::serve(data, &reply, impl, trace)), 1);
    EXPECT_EQ(seen, &data);
    reply.setDataPosition(0);
    EXPECT_EQ(reply.readInt32(), 16);
    EXPECT_EQ((Shape<Passed<PassZero>, InParcel, OutParcel>::serve(data, &reply, impl, trace)), 0);
}

// What a stub made of shape S answered to a raw request of int32 values: the reply, what it
// traced, whether the implementation ran.
struct Served {
    std::vector<int32_t> reply;
    std::string traced;
    bool called = false;
};
template <class S, class F>
Served serveRaw(std::initializer_list<int32_t> values, F&& impl) {
    Parcel data, reply;
    for (int32_t v : values) data.writeInt32(v);
    data.setDataPosition(0);
    Served out;
    S::serve(data, &reply, [&](auto&&... a) { out.called = true; return impl(a...); },
             [&](const std::string& t) { out.traced = t; });
    reply.setDataPosition(0);
    while (reply.dataAvail() >= 4) out.reply.push_back(reply.readInt32());
    return out;
}

// The stub takes an enumeration only inside its declared values; any other int32 from the wire
// is refused before it becomes the enumeration (the implementation is not called, the reply is
// the refusal's 0), alone, inside a record or in an array.
TEST(ClientShape, StubRefusesEnumerationsOutsideTheirValues) {
    struct Case {
        int32_t raw;
        bool taken;
    };
    const Case cases[] = {{0, true}, {2, true}, {5, true}, {-1, false}, {6, false}, {11, false},
                          {INT32_MIN, false}, {INT32_MAX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const std::string v = std::to_string(c.raw);
        const Served alone = serveRaw<Shape<int32_t, In<Mode>>>({c.raw}, [](Mode m) { return int32_t(m) + 100; });
        const Served inRecord = serveRaw<Shape<int32_t, In<Setting>>>(
            {7, c.raw}, [](const Setting& s) { return s.id * 1000 + int32_t(s.mode); });
        const Served inArray = serveRaw<Shape<int32_t, InArray<Mode, 2>>>(
            {MODE_ON, c.raw}, [](const Mode* m) { return int32_t(m[0]) * 1000 + int32_t(m[1]); });
        if (c.taken) {
            EXPECT_EQ(alone.reply, std::vector<int32_t>{c.raw + 100});
            EXPECT_EQ(alone.traced, v);
            EXPECT_EQ(inRecord.reply, std::vector<int32_t>{7000 + c.raw});
            EXPECT_EQ(inRecord.traced, "{7," + v + "}");
            EXPECT_EQ(inArray.reply, std::vector<int32_t>{1000 + c.raw});
        }
        for (const Served* s : {&alone, &inRecord, &inArray}) {
            EXPECT_EQ(s->called, c.taken);
            if (c.taken) continue;
            EXPECT_EQ(s->reply, std::vector<int32_t>{0});
            EXPECT_EQ(s->traced, "refused");
        }
    }
}
