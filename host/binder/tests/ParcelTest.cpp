// Parcel layouts byte by byte, and the reads that must fail softly.
#include <binder/Binder.h>
#include <binder/IPCThreadState.h>
#include <binder/Parcel.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace android;

namespace {

std::vector<uint8_t> bytes(const Parcel& p) {
    return std::vector<uint8_t>(p.data(), p.data() + p.dataSize());
}

struct Layout {
    const char* name;
    std::function<void(Parcel&)> write;
    std::vector<uint8_t> expected;
};

}  // namespace

TEST(ParcelLayout, MatchesThePlatformEncoding) {
    const char16_t hi[] = u"hi";
    const Layout cases[] = {
        {"int32", [](Parcel& p) { p.writeInt32(0x01020304); }, {4, 3, 2, 1}},
        {"negative int32", [](Parcel& p) { p.writeInt32(-2); }, {0xfe, 0xff, 0xff, 0xff}},
        {"uint32", [](Parcel& p) { p.writeUint32(0xfffffffeu); }, {0xfe, 0xff, 0xff, 0xff}},
        {"int64", [](Parcel& p) { p.writeInt64(0x0102030405060708LL); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"uint64", [](Parcel& p) { p.writeUint64(1); }, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"float", [](Parcel& p) { p.writeFloat(1.0f); }, {0, 0, 0x80, 0x3f}},
        {"double", [](Parcel& p) { p.writeDouble(2.0); }, {0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"bool", [](Parcel& p) { p.writeBool(true); }, {1, 0, 0, 0}},
        {"String8 empty: count only", [](Parcel& p) { p.writeString8(String8("")); },
         {0, 0, 0, 0}},
        {"String8 abc: count, bytes, NUL", [](Parcel& p) { p.writeString8(String8("abc")); },
         {3, 0, 0, 0, 'a', 'b', 'c', 0}},
        {"String8 abcd: padded after NUL", [](Parcel& p) { p.writeString8(String8("abcd")); },
         {4, 0, 0, 0, 'a', 'b', 'c', 'd', 0, 0, 0, 0}},
        {"String16 hi", [](Parcel& p) { p.writeString16(String16("hi")); },
         {2, 0, 0, 0, 'h', 0, 'i', 0, 0, 0, 0, 0}},
        {"String16 a: NUL then padding", [](Parcel& p) { p.writeString16(String16("a")); },
         {1, 0, 0, 0, 'a', 0, 0, 0}},
        {"String16 empty", [](Parcel& p) { p.writeString16(String16()); },
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"String16 null", [](Parcel& p) { p.writeString16(nullptr, 0); },
         {0xff, 0xff, 0xff, 0xff}},
        {"String16 from chars", [&hi](Parcel& p) { p.writeString16(hi, 2); },
         {2, 0, 0, 0, 'h', 0, 'i', 0, 0, 0, 0, 0}},
        {"CString", [](Parcel& p) { p.writeCString("ab"); }, {'a', 'b', 0, 0}},
        {"raw write padded with zeros",
         [](Parcel& p) {
             const uint8_t b[5] = {1, 2, 3, 4, 5};
             p.write(b, 5);
         },
         {1, 2, 3, 4, 5, 0, 0, 0}},
        {"writeInplace zeroes the padding",
         [](Parcel& p) { memset(p.writeInplace(1), 9, 1); },
         {9, 0, 0, 0}},
        {"unpadded write", [](Parcel& p) { p.writeUnpadded("xyz", 3); }, {'x', 'y', 'z'}},
        {"byte array", [](Parcel& p) {
             const uint8_t b[2] = {7, 8};
             p.writeByteArray(2, b);
         },
         {2, 0, 0, 0, 7, 8, 0, 0}},
        {"int32 array", [](Parcel& p) {
             const int32_t v[2] = {1, -1};
             p.writeInt32Array(2, v);
         },
         {2, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}},
        {"no exception", [](Parcel& p) { p.writeNoException(); }, {0, 0, 0, 0}},
        {"interface token: policy word, descriptor", [](Parcel& p) {
             p.writeInterfaceToken(String16("ab"));
         },
         {0, 1, 0, 0, 2, 0, 0, 0, 'a', 0, 'b', 0, 0, 0, 0, 0}},
        {"null binder: a flat object, not in the table",
         [](Parcel& p) { p.writeStrongBinder(nullptr); },
         {0x85, '*', 'b', 's', 0x7f, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Layout& c : cases) {
        Parcel p;
        c.write(p);
        EXPECT_EQ(bytes(p), c.expected) << c.name;
        EXPECT_EQ(p.objectsCount(), 0u) << c.name;
    }
}

TEST(ParcelLayout, LocalBinderIsAFlatObjectInTheTable) {
    sp<BBinder> b = new BBinder;
    Parcel p;
    p.writeInt32(7);
    p.writeStrongBinder(b);
    ASSERT_EQ(p.dataSize(), 4u + 24u);
    ASSERT_EQ(p.objectsCount(), 1u);
    EXPECT_EQ(p.objects()[0], 4u);
    flat_binder_object flat;
    memcpy(&flat, p.data() + 4, sizeof(flat));
    EXPECT_EQ(flat.type, static_cast<uint32_t>(BINDER_TYPE_BINDER));
    EXPECT_EQ(flat.binder, static_cast<uint64_t>(getpid()));
    EXPECT_NE(flat.cookie, 0u);

    p.setDataPosition(0);
    EXPECT_EQ(p.readInt32(), 7);
    EXPECT_EQ(p.readStrongBinder(), sp<IBinder>(b));
}

TEST(ParcelRead, RoundTripsEveryType) {
    Parcel p;
    p.writeInt32(-5);
    p.writeUint32(5);
    p.writeInt64(-6);
    p.writeUint64(6);
    p.writeFloat(1.5f);
    p.writeDouble(-2.25);
    p.writeString8(String8("eight"));
    p.writeString16(String16("sixteen"));
    p.writeCString("c");
    p.writeStrongBinder(nullptr);
    p.setDataPosition(0);
    EXPECT_EQ(p.readInt32(), -5);
    EXPECT_EQ(p.readUint32(), 5u);
    EXPECT_EQ(p.readInt64(), -6);
    EXPECT_EQ(p.readUint64(), 6u);
    EXPECT_EQ(p.readFloat(), 1.5f);
    EXPECT_EQ(p.readDouble(), -2.25);
    EXPECT_STREQ(p.readString8().string(), "eight");
    EXPECT_EQ(p.readString16(), String16("sixteen"));
    EXPECT_STREQ(p.readCString(), "c");
    EXPECT_EQ(p.readStrongBinder(), nullptr);
    EXPECT_EQ(p.dataAvail(), 0u);
}

TEST(ParcelRead, PastTheEndGivesZerosAndEmpties) {
    Parcel p;
    p.writeInt32(1);
    p.setDataPosition(0);
    EXPECT_EQ(p.readInt32(), 1);
    EXPECT_EQ(p.readInt32(), 0);
    int32_t v = 99;
    EXPECT_EQ(p.readInt32(&v), NOT_ENOUGH_DATA);
    EXPECT_EQ(p.readInt64(), 0);
    EXPECT_EQ(p.readString8().size(), 0u);
    EXPECT_EQ(p.readString16().size(), 0u);
    EXPECT_EQ(p.readStrongBinder(), nullptr);
    EXPECT_EQ(p.readCString(), nullptr);
    EXPECT_EQ(p.readInplace(4), nullptr);

    // read() copies nothing when fewer bytes remain than asked for.
    Parcel q;
    q.writeInt32(0x11111111);
    q.setDataPosition(0);
    uint8_t buf[8];
    memset(buf, 0xaa, sizeof(buf));
    EXPECT_EQ(q.read(buf, 8), NOT_ENOUGH_DATA);
    EXPECT_EQ(buf[0], 0xaa);
    EXPECT_EQ(q.dataPosition(), 0u);
    EXPECT_EQ(q.read(buf, 3), NO_ERROR);
    EXPECT_EQ(q.dataPosition(), 4u);

    // A count larger than the data: no string, no crash.
    Parcel r;
    r.writeInt32(1000);
    r.writeInt32(0x41414141);
    r.setDataPosition(0);
    EXPECT_EQ(r.readString8().size(), 0u);
    r.setDataPosition(0);
    EXPECT_EQ(r.readString16().size(), 0u);
    // A String16 without its NUL is refused.
    Parcel s;
    s.writeInt32(1);
    s.writeInt32(0x00410041);
    s.setDataPosition(0);
    size_t len = 7;
    EXPECT_EQ(s.readString16Inplace(&len), nullptr);
    EXPECT_EQ(len, 0u);
}

TEST(ParcelRead, BinderOnlyWhereTheTableSaysSo) {
    sp<BBinder> b = new BBinder;
    Parcel p;
    p.writeStrongBinder(b);
    // The same bytes copied without the table are no binder.
    Parcel copy;
    copy.setData(p.data(), p.dataSize());
    EXPECT_EQ(copy.objectsCount(), 0u);
    EXPECT_EQ(copy.readStrongBinder(), nullptr);
    // Read from inside the object: none either.
    p.setDataPosition(4);
    EXPECT_EQ(p.readStrongBinder(), nullptr);
}

TEST(ParcelEdit, AppendFromCarriesBytesAndObjects) {
    sp<BBinder> b = new BBinder;
    Parcel src;
    src.writeInt32(1);
    src.writeStrongBinder(b);
    src.writeInt32(2);
    Parcel dst;
    dst.writeInt32(9);
    ASSERT_EQ(dst.appendFrom(&src, 4, src.dataSize() - 4), NO_ERROR);
    EXPECT_EQ(dst.dataSize(), 4u + 24u + 4u);
    ASSERT_EQ(dst.objectsCount(), 1u);
    EXPECT_EQ(dst.objects()[0], 4u);
    dst.setDataPosition(0);
    EXPECT_EQ(dst.readInt32(), 9);
    EXPECT_EQ(dst.readStrongBinder(), sp<IBinder>(b));
    EXPECT_EQ(dst.readInt32(), 2);

    // Half an object is copied as bytes only.
    Parcel part;
    ASSERT_EQ(part.appendFrom(&src, 4, 12), NO_ERROR);
    EXPECT_EQ(part.objectsCount(), 0u);
    // Ranges outside the source are refused.
    EXPECT_EQ(part.appendFrom(&src, 4, src.dataSize()), BAD_VALUE);
    EXPECT_EQ(part.appendFrom(&src, src.dataSize() + 1, 0), BAD_VALUE);
}

TEST(ParcelEdit, PositionSizeAndInplace) {
    Parcel p;
    p.writeInt32(1);
    p.writeInt32(2);
    p.writeInt32(3);
    EXPECT_EQ(p.dataSize(), 12u);
    EXPECT_EQ(p.dataPosition(), 12u);
    p.setDataPosition(4);
    EXPECT_EQ(p.dataAvail(), 8u);
    p.writeInt32(20);  // overwrites in place
    EXPECT_EQ(p.dataSize(), 12u);
    p.setDataPosition(4);
    EXPECT_EQ(p.readInt32(), 20);
    const int32_t* in = static_cast<const int32_t*>(p.readInplace(4));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(*in, 3);

    ASSERT_EQ(p.setDataSize(4), NO_ERROR);
    EXPECT_EQ(p.dataSize(), 4u);
    EXPECT_EQ(p.dataPosition(), 4u);

    sp<BBinder> b = new BBinder;
    Parcel q;
    q.writeStrongBinder(b);
    ASSERT_EQ(q.setDataSize(8), NO_ERROR);  // cuts the object
    EXPECT_EQ(q.objectsCount(), 0u);

    q.freeData();
    EXPECT_EQ(q.dataSize(), 0u);
    EXPECT_EQ(q.dataPosition(), 0u);
    EXPECT_EQ(q.dataCapacity(), 0u);
}

TEST(ParcelToken, EnforceAndCheckInterface) {
    class Named : public BBinder {
    public:
        const String16& getInterfaceDescriptor() const override { return mName; }
        String16 mName{"test.INamed"};
    };
    sp<Named> n = new Named;
    struct Case {
        const char* token;
        bool ok;
    } cases[] = {{"test.INamed", true}, {"test.IOther", false}, {"test.INamedX", false}, {"", false}};
    for (const Case& c : cases) {
        Parcel p;
        p.writeInterfaceToken(String16(c.token));
        p.writeInt32(5);
        p.setDataPosition(0);
        EXPECT_EQ(p.checkInterface(n.get()), c.ok) << c.token;
        if (c.ok) {
            EXPECT_EQ(p.readInt32(), 5);
        }
        p.setDataPosition(0);
        EXPECT_EQ(p.enforceInterface(String16("test.INamed")), c.ok) << c.token;
    }
    // The policy word becomes the serving thread's policy.
    Parcel p;
    p.writeInt32(0x105);
    p.writeString16(String16("x"));
    p.setDataPosition(0);
    EXPECT_TRUE(p.enforceInterface(String16("x")));
    EXPECT_EQ(IPCThreadState::self()->getStrictModePolicy(), 0x105);
    IPCThreadState::self()->setStrictModePolicy(0);

    Parcel empty;
    EXPECT_FALSE(empty.enforceInterface(String16("x")));
}

TEST(ParcelHostile, TypedReadsFromAnOddPosition) {
    // One byte ahead of the values: every typed read starts at an odd address.
    Parcel w;
    w.writeInt32(-7);
    w.writeInt64(0x1122334455667788);
    w.writeDouble(2.5);
    w.writeString16(String16("odd"));
    std::vector<uint8_t> raw(1, 0xee);
    raw.insert(raw.end(), w.data(), w.data() + w.dataSize());
    Parcel p;
    ASSERT_EQ(p.setData(raw.data(), raw.size()), NO_ERROR);
    p.setDataPosition(1);
    EXPECT_EQ(p.readInt32(), -7);
    EXPECT_EQ(p.readInt64(), 0x1122334455667788);
    EXPECT_EQ(p.readDouble(), 2.5);
    const size_t at = p.dataPosition();
    EXPECT_EQ(p.readString16(), String16("odd"));
    p.setDataPosition(at);
    size_t len = 0;
    EXPECT_NE(p.readString16Inplace(&len), nullptr);
    EXPECT_EQ(len, 3u);
    EXPECT_EQ(p.dataAvail(), 0u);
}

TEST(ParcelHostile, PositionStaysWithinTheData) {
    struct Case {
        const char* name;
        int32_t headerSize;  // of a fat reply header (-128, size, ...)
        size_t position;     // expected after readExceptionCode
    };
    // Data: -128, the size word, then 8 more bytes.
    const Case cases[] = {
        {"header as long as the data", 12, 16},
        {"header shorter than the data", 8, 12},
        {"header of 1.6 GB", 0x60000000, 16},
        {"header shorter than its size word", 2, 8},
        {"negative size", -40, 8},
    };
    for (const Case& c : cases) {
        Parcel p;
        p.writeInt32(-128);
        p.writeInt32(c.headerSize);
        p.writeInt32(1);
        p.writeInt32(2);
        p.setDataPosition(0);
        EXPECT_EQ(p.readExceptionCode(), 0) << c.name;
        EXPECT_EQ(p.dataPosition(), c.position) << c.name;
        // A write there extends the data by what it writes, no more.
        ASSERT_EQ(p.writeString16(String16("x")), NO_ERROR) << c.name;
        EXPECT_EQ(p.dataSize(), std::max<size_t>(16, c.position + 8)) << c.name;
        EXPECT_LT(p.dataCapacity(), 4096u) << c.name;
    }
    Parcel q;
    q.writeInt32(5);
    q.setDataPosition(size_t{1} << 40);
    EXPECT_EQ(q.dataPosition(), 4u);
    int32_t v = 0;
    EXPECT_EQ(q.readInt32(&v), NOT_ENOUGH_DATA);
    EXPECT_EQ(q.writeInt32(6), NO_ERROR);
    EXPECT_EQ(q.dataSize(), 8u);
}
