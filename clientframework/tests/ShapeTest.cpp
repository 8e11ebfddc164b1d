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

protected:
    status_t onTransact(uint32_t c, const Parcel& data, Parcel* reply, uint32_t) override {
        code = c;
        request.assign(data.data(), data.data() + data.dataSize());
        if (answer) answer(reply);
        return NO_ERROR;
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

}  // namespace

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
