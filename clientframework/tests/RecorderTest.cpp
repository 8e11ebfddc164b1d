// The shared raw recorder, the peer of every client's wire tests: scripted replies and
// statuses, raw callback payloads, its --name.
#include <binder/Binder.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <clientframework/testing/Fixture.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace android;

namespace {

// The client's callback object: keeps what each event carried.
class Client : public BBinder {
public:
    struct Got {
        uint32_t code;
        std::vector<uint8_t> bytes;
    };
    std::vector<Got> got() {
        std::lock_guard<std::mutex> l(mMutex);
        return mGot;
    }

protected:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel*, uint32_t) override {
        std::lock_guard<std::mutex> l(mMutex);
        mGot.push_back(Got{code, std::vector<uint8_t>(data.data(), data.data() + data.dataSize())});
        return code == 13 ? static_cast<status_t>(BAD_VALUE) : static_cast<status_t>(NO_ERROR);
    }

private:
    std::mutex mMutex;
    std::vector<Got> mGot;
};

std::vector<uint8_t> bytesOf(const Parcel& p) { return std::vector<uint8_t>(p.data(), p.data() + p.dataSize()); }

}  // namespace

TEST(ServiceRecorder, ScriptsStatusesAndSendsRawEvents) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    cftest::Recorder recorder{"halvo.Demo"};
    ASSERT_TRUE(recorder.ok());
    sp<IBinder> entry = cftest::waitForService("halvo.Demo");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(recorder.rawEvent(3, nullptr, std::vector<int32_t>{1}), DEAD_OBJECT) << "no client yet";

    sp<Client> client = new Client();
    Parcel data, reply;
    data.writeInterfaceToken(String16("halvo.IDemoService"));
    data.writeStrongBinder(client);
    ASSERT_EQ(entry->transact(1, data, &reply), NO_ERROR);
    sp<IBinder> connection = reply.readStrongBinder();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(recorder.connects(), 1);

    // a status beside the bytes; other codes keep NO_ERROR
    Parcel scripted;
    scripted.writeInt32(77);
    recorder.script(45, scripted);
    recorder.scriptStatus(45, 1);
    recorder.scriptStatus(46, DEAD_OBJECT);
    struct Case {
        uint32_t code;
        status_t status;
        int32_t word;
    };
    for (const Case c : {Case{45, 1, 77}, Case{46, DEAD_OBJECT, 0}, Case{47, NO_ERROR, 0}}) {
        SCOPED_TRACE(c.code);
        Parcel request, answer;
        request.writeInt32(5);
        EXPECT_EQ(connection->transact(c.code, request, &answer), c.status);
        answer.setDataPosition(0);
        EXPECT_EQ(answer.readInt32(), c.word);
        cftest::Recorder::Record r;
        ASSERT_TRUE(recorder.take(&r));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.bytes, bytesOf(request));
    }

    // events: words after a token, raw bytes without one, the client's status back
    EXPECT_EQ(recorder.rawEvent(4, "halvo.IDemoClient", std::vector<int32_t>{1, -2, 3, 4, 5}), NO_ERROR);
    Parcel raw;
    const uint8_t five[5] = {9, 8, 7, 6, 5};
    raw.writeUnpadded(five, sizeof five);
    EXPECT_EQ(recorder.rawEvent(5, nullptr, raw), NO_ERROR);
    EXPECT_EQ(recorder.rawEvent(13, nullptr, std::vector<int32_t>{}), BAD_VALUE);

    const auto got = client->got();
    ASSERT_EQ(got.size(), 3u);
    Parcel words;
    words.writeInterfaceToken(String16("halvo.IDemoClient"));
    for (int32_t w : {1, -2, 3, 4, 5}) words.writeInt32(w);
    EXPECT_EQ(got[0].code, 4u);
    EXPECT_EQ(got[0].bytes, bytesOf(words));
    EXPECT_EQ(got[1].code, 5u);
    EXPECT_EQ(got[1].bytes, std::vector<uint8_t>(five, five + 5));
    EXPECT_EQ(got[2].code, 13u);
    EXPECT_TRUE(got[2].bytes.empty());
}
