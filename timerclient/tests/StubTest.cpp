// The stub side in one process: BpTimerManager straight into a BnTimerManager; the service's
// sender of the time-zone event against a raw callback object.
#include <binder/Binder.h>
#include <clientframework/testing/Catalogue.h>
#include <clientframework/testing/WireItems.h>
#include <gtest/gtest.h>
#include <timermanager/TimerManager.h>
#include <timermanager/TimerManagerDefaults.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace android;

namespace {

using RecordingTimers = wireitems::RecordingStub<TimerManagerDefaults>;


}  // namespace

// Sends every catalogued operation through a BpTimerManager into a recording stub in the same
// process, so that what the proxy writes is checked against what the stub reads. The second test
// gives an event sender a raw callback object and compares the bytes sent with a Parcel built by
// hand. The last constructs the record types over dirty storage and expects zeros.
TEST(TimerStub, EveryMethodArrivesWithItsArguments) {
    static const auto entries = CF_CATALOGUE(android::TimerManager, TimerManager, TIMERMANAGER_METHODS);
    sp<RecordingTimers> stub = new RecordingTimers();
    sp<ITimerManager> proxy = new BpTimerManager(sp<IBinder>(stub.get()));
    std::vector<uint32_t> codes;
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        // Emptied for each entry, so the size check below proves one call for this operation and
        // not a running total.
        stub->calls.clear();
        const std::string expected = e.callConnection(*proxy);
        ASSERT_EQ(stub->calls.size(), 1u);
        EXPECT_EQ(stub->calls[0].code, e.code);
        EXPECT_EQ(stub->calls[0].name, e.name);
        EXPECT_EQ(stub->calls[0].arguments, expected);
        codes.push_back(e.code);
    }
    // The catalogue's order does not matter, but a missing or doubled code does: sorted, the list
    // must be exactly 1 to 44.
    std::sort(codes.begin(), codes.end());
    std::vector<uint32_t> all;
    for (uint32_t code = 1; code <= 44; ++code) all.push_back(code);
    EXPECT_EQ(codes, all);
    // The neighbours of the valid range, sent with the right token so that only the code can be
    // the reason for the refusal.
    for (uint32_t code : {45u, 0u}) {
        Parcel data, reply;
        data.writeInterfaceToken(ITimerManager::descriptor);
        EXPECT_EQ(stub->transact(code, data, &reply), UNKNOWN_TRANSACTION) << code;
    }
    Parcel data, reply;
    data.writeInterfaceToken(String16("halvo.ITimerManagerClient"));
    EXPECT_EQ(stub->transact(16, data, &reply), PERMISSION_DENIED);
}

// The zone's text comes from the String8 the service put in `obj`; ext2 carries nothing.
TEST(TimerStub, TimeZoneSenderTakesTheTextFromTheParcel) {
    sp<wireitems::RawClient> raw = new wireitems::RawClient();
    sp<BpTimerManagerClient> sender = new BpTimerManagerClient(raw);
    Parcel obj;
    obj.writeString8(String8("GMT+3"));
    // With the read position at the end, the sender finds the text only if it reads from the start
    // itself.
    obj.setDataPosition(obj.dataSize());
    sender->PostEvent_TimeZoneChg(15, 3, 0x7fffffff, obj);
    EXPECT_EQ(raw->code, 15u);
    Parcel expected;
    expected.writeInterfaceToken(String16("halvo.ITimerManagerClient"));
    expected.writeInt32(15);
    expected.writeInt32(3);
    expected.writeString8(String8("GMT+3"));
    EXPECT_EQ(raw->bytes, std::vector<uint8_t>(expected.data(), expected.data() + expected.dataSize()));
    EXPECT_EQ(obj.dataPosition(), obj.dataSize());  // the caller's Parcel is left where it was
}

TEST(TimerRecords, EveryFieldStartsAtZero) {
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<ST_TIME>());
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<EPG_EVENT_TIMER_INFO>());
    EXPECT_PRED1(wireitems::allZero, wireitems::madeOnDirtyStorage<TimerOnTimeTvDes>());
}
