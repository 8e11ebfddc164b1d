// The channel facade's own behaviour against the raw recorder: events, the defaults and texts
// without a connection, the death of the service.
#include <channelmanager/ChannelManager.h>
#include <clientframework/testing/Fixture.h>
#include <clientframework/testing/ListeningFixture.h>
#include <clientframework/testing/LogCapture.h>
#include <clientframework/testing/WireItems.h>
#include <gtest/gtest.h>
#include <testing/Capture.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace android;

namespace {

const char kClient[] = "halvo.IChannelManagerClient";

class Listener : public ChannelManagerListener {
public:
    void PostEvent_VornServiceDeadth(int32_t a, int32_t b, int32_t c) override { log.add({0, a, b, c, {}}); }
    void PostEvent_Template(int32_t a, int32_t b, int32_t c) override { log.add({1, a, b, c, {}}); }
    wireitems::EventLog log;
};

class ChannelFacade : public wireitems::ListeningClientFixture<ChannelManager, Listener> {
protected:
    ChannelFacade() : ListeningClientFixture("halvo.channelManager") {}
    // Every forwarder without a connection: its default and its own text, nothing sent.
    void expectDefaults() {
        struct Case {
            const char* what;
            std::function<bool()> call;  // true when the result is the default
            const char* printed;
        };
        ProgramInfoQueryCriteria q;
        ProgramInfo p;
        p.number = 99;
        ChannelInfo ci;
        ci.m_u32ID = 99;
        String8 name("kept");
        GetServiceInfos infos;
        Parcel request, reply;
        ChannelManager& c = *facade;
        const Case cases[] = {
            {"addProgramToFavorite", [&] { return c.addProgramToFavorite(1, 2, 3, 4), true; }, ""},
            {"changeToFirstService", [&] { return !c.changeToFirstService(1, 2); }, ""},
            {"genMixProgList", [&] { return !c.genMixProgList(true); }, ""},
            {"deleteProgramFromFavorite", [&] { return c.deleteProgramFromFavorite(1, 2, 3, 4), true; }, ""},
            {"getCurrChannelNumber", [&] { return c.getCurrChannelNumber() == 0; }, ""},
            {"getProgramAttribute", [&] { return !c.getProgramAttribute(1, 2, 3, 4); }, ""},
            {"getProgramCount", [&] { return c.getProgramCount(0) == 0; }, ""},
            {"getProgramInfo", [&] { return c.getProgramInfo(q, 3, &p), p.number == 99; }, "getProgramInfo Error\n"},
            {"getProgramName", [&] { return c.getProgramName(1, 2, 3, name), name == String8("kept"); }, ""},
            {"moveProgram", [&] { return c.moveProgram(1, 2), true; }, ""},
            {"programDown", [&] { return c.programDown(0), true; }, ""},
            {"programUp", [&] { return c.programUp(0), true; }, ""},
            {"returnToPreviousProgram", [&] { return c.returnToPreviousProgram(), true; }, ""},
            {"selectProgram", [&] { return c.selectProgram(1, int8_t(1), int16_t(0)), true; }, ""},
            {"setProgramAttribute", [&] { return c.setProgramAttribute(1, 2, 3, 4, true), true; }, ""},
            {"setProgramName", [&] { return c.setProgramName(1, int16_t(2), 3, String8("n")), true; }, ""},
            {"switchPrograms", [&] { return c.switchPrograms(1, 2), true; }, ""},
            {"getNvodReferenceServicesCount", [&] { return c.getNvodReferenceServicesCount() == 0; }, "Not Implement\n"},
            {"getNvodReferenceServicesInfo", [&] { return c.getNvodReferenceServicesInfo(8, infos), true; }, "Not Implement\n"},
            {"UpdateSscPara", [&] { return !c.UpdateSscPara(); }, ""},
            {"setDebugMode", [&] { return c.setDebugMode(true), true; }, ""},
            {"selectProgram major", [&] { return !c.selectProgram(uint16_t(1), uint16_t(2)); }, "get mChannelManager Error\n"},
            {"setProgramName major", [&] { return c.setProgramName(uint16_t(1), uint16_t(2), String8("n")), true; },
             "get mChannelManager Error\n"},
            {"getProgramInfo index", [&] { return c.getProgramInfo(1, &p), p.number == 99; }, "get mChannelManager Error\n"},
            {"getCurrentProgramInfo", [&] { return c.getCurrentProgramInfo(&p), p.number == 99; }, "get mChannelManager Error\n"},
            {"changeDtvToManualFirstService", [&] { return !c.changeDtvToManualFirstService(1); }, "get mChannelManager Error\n"},
            {"deleteAllMainList", [&] { return !c.deleteAllMainList(); }, "get mChannelManager Error\n"},
            {"deleteDtvMainList", [&] { return !c.deleteDtvMainList(); }, "get mChannelManager Error\n"},
            {"deleteAtvMainList", [&] { return !c.deleteAtvMainList(); }, "get mChannelManager Error\n"},
            {"deleteChannelInformationByRf", [&] { return !c.deleteChannelInformationByRf(1); }, "get mChannelManager Error\n"},
            {"getCurrentChannelInformation", [&] { return c.getCurrentChannelInformation(&ci), ci.m_u32ID == 99; },
             "get mChannelManager Error\n"},
            {"changeProgramList", [&] { return !c.changeProgramList(); }, "get mChannelManager Error\n"},
            {"getProgramInfoById", [&] { return c.getProgramInfoById(request, &reply) == -1; }, "get getProgramInfoById Error\n"},
            {"isRFNumberValid", [&] { return !c.isRFNumberValid(1); }, "get isRFNumberValid Error\n"},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            bool isDefault = false;
            const std::string out = testing_support::captureStdout([&] { isDefault = k.call(); });
            EXPECT_TRUE(isDefault);
            EXPECT_EQ(out, k.printed);
        }
        EXPECT_TRUE(wireitems::nothingSent(recorder));
    }
};

}  // namespace

// The stub prints its line first, also for a request it then refuses.
TEST_F(ChannelFacade, EventsAndTheirLine) {
    cftest::LogCapture log;
    status_t good = 0, wrong = 0, unknown = 0;
    const std::string out = testing_support::captureStdout([&] {
        good = recorder.event(1, kClient, 4, -5, 6);
        listener->log.waitFor(1);
        wrong = recorder.event(1, "halvo.IChannelManager", 1, 2, 3);
        unknown = recorder.event(9, kClient, 1, 2, 3);
    });
    EXPECT_EQ(good, NO_ERROR);
    EXPECT_EQ(wrong, PERMISSION_DENIED);
    EXPECT_EQ(unknown, UNKNOWN_TRANSACTION);
    EXPECT_EQ(out, "Receive EVENT_NOTIFY_TEMPLATE\nReceive EVENT_NOTIFY_TEMPLATE\n");
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "IChannelManagerClient", "Receive unknown code(00000009)\n"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto heard = listener->log.heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].slot, 1);
    EXPECT_EQ(heard[0].nEvt, 4);
    EXPECT_EQ(heard[0].ext1, -5);
    EXPECT_EQ(heard[0].ext2, 6);
}

TEST_F(ChannelFacade, DefaultsAfterDisconnect) {
    facade->disconnect();
    cftest::Recorder::Record r;
    ASSERT_TRUE(recorder.take(&r));
    EXPECT_EQ(r.code, 1u);
    expectDefaults();
}

TEST_F(ChannelFacade, DeathOfTheService) {
    wireitems::expectOneDeath(recorder, listener->log, 0);
    recorder.start();
    ASSERT_TRUE(recorder.waitRegistered());
    expectDefaults();
    sp<ChannelManager> again = ChannelManager::connect();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(recorder.connects(), 1);
    again->disconnect();
}
