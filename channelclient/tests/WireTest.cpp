// Wire layout of every IChannelManager code, through the ChannelManager facade, against the raw
// recorder in another process. Requests and replies are written out here from the protocol's
// tables, not taken from the client's own interface description.
#include <binder/IBinder.h>
#include <channelmanager/ChannelManager.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <clientframework/testing/WireItems.h>

using namespace android;
using wireitems::I;
using wireitems::Item;
using wireitems::join;
using wireitems::S;

namespace {

using WireCase = wireitems::WireCase<ChannelManager>;

// A record whose every field holds a value no reply below gives it.
ProgramInfo sentinels() {
    ProgramInfo p;
    p.antennaType = -101;
    p.favorite = -102;
    p.lcn = -103;
    p.frequency = -104;
    // A flag has only two values, so true proves a write only where the reply sends 0. The code 6
    // reply does that for isSkip, isDelete and isHide, the short reply for isLock, isScramble and
    // isVisible, so together they cover all six.
    p.isDelete = true;
    p.isHide = true;
    p.isLock = true;
    p.isScramble = true;
    p.isSkip = true;
    p.isVisible = true;
    p.number = -105;
    // These two fields read back as unsigned 16-bit values (65535 below, not -1), so their
    // sentinels are large positive numbers and not negative ones.
    p.majorNum = 60001;
    p.minorNum = 60002;
    p.progId = -106;
    p.queryIndex = -107;
    p.serviceId = -108;
    p.serviceType = -109;
    p.screenMuteStatus = -110;
    p.serviceName = String8("sentinel");
    p.transportStreamId = -111;
    return p;
}

// The fields that codes 24 and 25 do not carry keep the caller's values.
void expectUntouchedByShortReply(const ProgramInfo& p, bool muteToo) {
    EXPECT_EQ(p.queryIndex, -107);
    EXPECT_EQ(p.frequency, -104);
    EXPECT_EQ(p.transportStreamId, -111);
    EXPECT_EQ(p.serviceId, -108);
    EXPECT_EQ(p.antennaType, -101);
    EXPECT_EQ(p.lcn, -103);
    // Code 25 does carry screenMuteStatus, so its case passes false here and checks the new value
    // itself; code 24 does not carry it and passes true.
    if (muteToo) {
        EXPECT_EQ(p.screenMuteStatus, -110);
    }
}

// The short reply's common part, code 24 order: number, majorNum, minorNum, progId, favorite,
// the six flags, serviceType.
std::vector<Item> shortReply() {
    // Several words are wider than the field they land in, to pin down the narrowing: 65537 is
    // 0x10001 and leaves 1, 0x2FFFF leaves 65535, and 0x10000 leaves 0. The flags 3 and -1 check
    // that any nonzero word counts as true, not just 1.
    return {I(21), I(65537), I(0x2FFFF), I(40000), I(70000), I(0), I(3), I(0), I(1), I(0), I(-1), I(0x10000)};
}
void expectShort(const ProgramInfo& p) {
    EXPECT_EQ(p.number, 21);
    EXPECT_EQ(p.majorNum, 1);
    EXPECT_EQ(p.minorNum, 65535);
    EXPECT_EQ(p.progId, -25536);  // low 16 bits, sign-extended
    // 70000 - 65536 = 4464: the low 16 bits again, positive this time because the top bit of the
    // sixteen is clear.
    EXPECT_EQ(p.favorite, 4464);
    EXPECT_FALSE(p.isLock);
    EXPECT_TRUE(p.isSkip);
    EXPECT_FALSE(p.isScramble);
    EXPECT_TRUE(p.isDelete);
    EXPECT_FALSE(p.isVisible);
    EXPECT_TRUE(p.isHide);
    // The word 0x10000 has nothing in its low half, so the field becomes 0 and not the sentinel
    // -109.
    EXPECT_EQ(p.serviceType, 0);
    EXPECT_STREQ(p.serviceName.string(), "Short");
}

const std::vector<WireCase>& cases() {
    // A row holds the code, the words expected in the request after the token, the scripted reply,
    // and the facade call with its own checks. Code 18 adds the text the call prints. Rows are
    // matched by position, so the order of the words is part of what is tested.
    static const std::vector<WireCase> all = {
        {2, {I(3), I(12), I(-1), I(40000)}, {}, [](ChannelManager& c) { c.addProgramToFavorite(3, 12, -1, 40000); }},
        {3, {I(1), I(4)}, {I(2)}, [](ChannelManager& c) { EXPECT_TRUE(c.changeToFirstService(1, 4)); }},
        {4, {I(2), I(7), I(-2), I(-9)}, {}, [](ChannelManager& c) { c.deleteProgramFromFavorite(2, 7, -2, -9); }},
        {5, {I(9), I(-1), I(77), S("News")}, {}, [](ChannelManager& c) { c.setProgramName(9, int16_t(-1), 77, String8("News")); }},
        {6, {I(5), I(2), I(-1), I(3)},
         {I(11), I(12), I(65537), I(0x1FFFF), I(40000), I(70000), I(1), I(0), I(2), I(0), I(1), I(0), I(0x10001),
          I(-4), I(474000), I(0x7001), I(0x1234), I(2), I(65535), S("Sim One")},
         [](ChannelManager& c) {
             // The criteria travel as number, queryIndex, serviceType (5, 2, -1), and the separate
             // argument 3 follows them. The facade takes the record, but the wire has only its
             // fields.
             ProgramInfoQueryCriteria q;
             q.number = 5;
             q.queryIndex = 2;
             q.serviceType = -1;
             // Starting from sentinels shows that this long reply fills the whole record: a field
             // that was skipped would still hold its old value.
             ProgramInfo p = sentinels();
             c.getProgramInfo(q, 3, &p);
             EXPECT_EQ(p.queryIndex, 11);
             EXPECT_EQ(p.number, 12);
             EXPECT_EQ(p.majorNum, 1);
             // 0x1FFFF keeps its low 16 bits, 65535, and stays positive because the field is
             // unsigned.
             EXPECT_EQ(p.minorNum, 65535);
             EXPECT_EQ(p.progId, 40000);  // all 32 bits
             EXPECT_EQ(p.favorite, 4464);
             EXPECT_TRUE(p.isLock);
             EXPECT_FALSE(p.isSkip);
             // The wire word is 2, so the flag is set by any nonzero value.
             EXPECT_TRUE(p.isScramble);
             EXPECT_FALSE(p.isDelete);
             EXPECT_TRUE(p.isVisible);
             EXPECT_FALSE(p.isHide);
             EXPECT_EQ(p.serviceType, 1);
             EXPECT_EQ(p.screenMuteStatus, -4);
             EXPECT_EQ(p.frequency, 474000);
             EXPECT_EQ(p.transportStreamId, 0x7001);
             EXPECT_EQ(p.serviceId, 0x1234);
             EXPECT_EQ(p.antennaType, 2);
             // The wire carries 65535 and the record gets -1: the low 16 bits are taken as signed,
             // unlike minorNum above, where the same bits stay 65535.
             EXPECT_EQ(p.lcn, -1);
             EXPECT_STREQ(p.serviceName.string(), "Sim One");
         }},
        {7, {}, {}, [](ChannelManager& c) { c.returnToPreviousProgram(); }},
        {8, {I(2), I(1), I(0)}, {}, [](ChannelManager& c) { c.selectProgram(2, int8_t(1), int16_t(0)); }},
        {8, {I(70000), I(-1), I(-1)}, {}, [](ChannelManager& c) { c.selectProgram(70000, int8_t(-1), int16_t(-1)); }},
        {9, {I(4), I(5)}, {}, [](ChannelManager& c) { c.switchPrograms(4, 5); }},
        {10, {}, {I(42)}, [](ChannelManager& c) { EXPECT_EQ(c.getCurrChannelNumber(), 42); }},
        {11, {I(0)}, {}, [](ChannelManager& c) { c.programUp(0); }},
        {12, {I(7)}, {}, [](ChannelManager& c) { c.programDown(7); }},
        {13, {I(3), I(4), I(-5), I(6), I(1)}, {}, [](ChannelManager& c) { c.setProgramAttribute(3, 4, -5, 6, true); }},
        {14, {I(3), I(4), I(-5), I(-6)}, {I(1)},
         [](ChannelManager& c) { EXPECT_TRUE(c.getProgramAttribute(3, 4, int8_t(-5), int16_t(-6))); }},
        {15, {I(1), I(8)}, {}, [](ChannelManager& c) { c.moveProgram(1, 8); }},
        {16, {I(5), I(-1), I(300)}, {S("Sim Five")},
         [](ChannelManager& c) {
             // Filled beforehand, so the check shows that the reply replaces the old text and is
             // not appended to it.
             String8 name("before");
             c.getProgramName(5, -1, 300, name);
             EXPECT_STREQ(name.string(), "Sim Five");
         }},
        {17, {I(2)}, {I(5)}, [](ChannelManager& c) { EXPECT_EQ(c.getProgramCount(2), 5); }},
        {18, {}, {I(3)}, [](ChannelManager& c) { EXPECT_EQ(c.getNvodReferenceServicesCount(), 3); }, "Not Implement\n"},
        {20, {}, {I(1)}, [](ChannelManager& c) { EXPECT_TRUE(c.UpdateSscPara()); }},
        {21, {I(1)}, {}, [](ChannelManager& c) { c.setDebugMode(true); }},
        {22, {I(65535), I(65535)}, {I(1)}, [](ChannelManager& c) { EXPECT_TRUE(c.selectProgram(uint16_t(65535), uint16_t(65535))); }},
        {23, {I(40000), I(2), S("ATSC")}, {}, [](ChannelManager& c) { c.setProgramName(uint16_t(40000), uint16_t(2), String8("ATSC")); }},
        {24, {I(7)}, join(shortReply(), {S("Short")}),
         [](ChannelManager& c) {
             // The same method name as code 6, but this overload takes one integer and gets the
             // short reply, where progId is narrowed to 16 bits.
             ProgramInfo p = sentinels();
             c.getProgramInfo(7, &p);
             expectShort(p);
             expectUntouchedByShortReply(p, true);
         }},
        {25, {}, join(shortReply(), {I(-9), S("Short")}),
         [](ChannelManager& c) {
             ProgramInfo p = sentinels();
             c.getCurrentProgramInfo(&p);
             expectShort(p);
             // In code 25 this word sits between the shared part and the name. Reading it in code
             // 24 as well would shift the name that follows.
             EXPECT_EQ(p.screenMuteStatus, -9);
             expectUntouchedByShortReply(p, false);
         }},
        {26, {I(33)}, {I(1)}, [](ChannelManager& c) { EXPECT_TRUE(c.changeDtvToManualFirstService(33)); }},
        {27, {}, {I(1)}, [](ChannelManager& c) { EXPECT_TRUE(c.deleteAllMainList()); }},
        {28, {}, {I(0)}, [](ChannelManager& c) { EXPECT_FALSE(c.deleteDtvMainList()); }},
        {29, {}, {I(1)}, [](ChannelManager& c) { EXPECT_TRUE(c.deleteAtvMainList()); }},
        {30, {I(-3)}, {I(1)}, [](ChannelManager& c) { EXPECT_TRUE(c.deleteChannelInformationByRf(-3)); }},
        {31, {}, {I(1), I(-2), I(0x10003), I(4), I(5)},
         [](ChannelManager& c) {
             ChannelInfo ci;
             c.getCurrentChannelInformation(&ci);
             EXPECT_EQ(ci.major_num, 1);
             // A negative minor number survives here, while ProgramInfo's minorNum is unsigned.
             EXPECT_EQ(ci.minor_num, -2);
             // 0x10003 is wider than the field, and only its low part, 3, is kept.
             EXPECT_EQ(ci.m_u8RFCh, 3);
             EXPECT_EQ(ci.m_u32ProgID, 4);
             EXPECT_EQ(ci.m_u32ID, 5);
         }},
        {32, {}, {I(1)}, [](ChannelManager& c) { EXPECT_TRUE(c.changeProgramList()); }},
        {34, {I(1)}, {I(1)}, [](ChannelManager& c) { EXPECT_TRUE(c.genMixProgList(true)); }},
        {35, {I(-3)}, {I(0)}, [](ChannelManager& c) { EXPECT_FALSE(c.isRFNumberValid(-3)); }},
    };
    return all;
}

}  // namespace

namespace {

class ChannelWire : public wireitems::WireFixture<ChannelManager> {
protected:
    ChannelWire() : WireFixture("halvo.channelManager", "halvo.IChannelManager") {}
};

}  // namespace

// The codes exercised are compared with the whole range 2 to 35 without 19, so taking a row out of
// the table fails the test even if the remaining rows pass. Code 33 is named separately because it
// has no row.
TEST_F(ChannelWire, EveryCode) {
    // 33: ProgramInfoByIdPassesThrough below
    EXPECT_EQ(everyCode(cases(), {33}), wireitems::codeRange(2, 35, {19}));
}

// The NVOD information is never asked of the service; it says so and leaves `info` alone.
TEST_F(ChannelWire, NvodInformationSendsNothing) {
    GetServiceInfos info;
    // With a count of 8, index 7 is the last entry the call could fill, so a marker there shows a
    // write or a clearing that reaches the end.
    info.info[7].number = 42;
    const std::string out = testing_support::captureStdout([&] { facade->getNvodReferenceServicesInfo(8, info); });
    EXPECT_EQ(out, "Not Implement\n");
    EXPECT_EQ(info.info[7].number, 42);
    EXPECT_TRUE(wireitems::nothingSent(recorder));
}

// A null record pointer: the call is made, nothing is written.
TEST_F(ChannelWire, NullRecordPointers) {
    struct Case {
        uint32_t code;
        // The calls capture by reference and run inside this test, while `q` and the fixture are
        // still alive.
        std::function<void()> call;
    };
    ProgramInfoQueryCriteria q;
    const Case cases[] = {
        {6, [&] { facade->getProgramInfo(q, 3, nullptr); }},
        {24, [&] { facade->getProgramInfo(1, nullptr); }},
        {25, [&] { facade->getCurrentProgramInfo(nullptr); }},
        {31, [&] { facade->getCurrentChannelInformation(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Scripted before the call, because the call reads its reply before it returns.
        recorder.script(c.code, 5);
        c.call();
        cftest::Recorder::Record r;
        // Takes this round's record out of the recorder, so the next round sees its own. Without a
        // record `r` would say nothing, hence the assertion that stops the test.
        ASSERT_TRUE(recorder.take(&r));
        EXPECT_EQ(r.code, c.code);
    }
}

// getProgramInfoById passes the caller's request and returns the transaction's status.
TEST_F(ChannelWire, ProgramInfoByIdPassesThrough) {
    // The casts give both elements the one type that a braced list in a range-for needs. One round
    // succeeds and the other reports an error, to show that the status comes back unchanged.
    for (status_t status : {static_cast<status_t>(NO_ERROR), static_cast<status_t>(-7)}) {
        SCOPED_TRACE(status);
        Parcel scripted;
        scripted.writeInt32(0x7070);
        recorder.script(33, scripted);
        recorder.scriptStatus(33, status);
        Parcel request, reply;
        // The caller writes the token itself for this method; the facade adds none, as the byte
        // comparison below proves.
        request.writeInterfaceToken(String16(descriptor));
        request.writeInt32(0x1234);
        EXPECT_EQ(facade->getProgramInfoById(request, &reply), status);
        cftest::Recorder::Record r;
        ASSERT_TRUE(recorder.take(&r));
        EXPECT_EQ(r.code, 33u);
        // The whole parcel is compared, token included, so anything added, dropped or reordered on
        // the way would fail.
        EXPECT_EQ(r.bytes, std::vector<uint8_t>(request.data(), request.data() + request.dataSize()));
        if (status != NO_ERROR) continue;  // a transaction that reports an error carries no reply
        // Reading starts at the parcel's current position, so it is set to the beginning before
        // the scripted word is read.
        reply.setDataPosition(0);
        EXPECT_EQ(reply.readInt32(), 0x7070);
    }
}
