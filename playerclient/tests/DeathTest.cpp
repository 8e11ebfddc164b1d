// Without a connection (after disconnect, after the service died): every operation answers its
// default without a transaction; the texts and log lines of the few that have them; one death
// event per death.
#include <gtest/gtest.h>
#include <playerimpl/PlayerImpl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Listener.h"
#include "PlayerFixture.h"

using namespace android;

namespace {

// The defaults that are not the zero value, and those with a text or a log line.
void expectDefaults(PlayerImpl& p) {
    EXPECT_EQ(p.getPhaseRange(), -1);
    EXPECT_EQ(p.getVideoStandard(), -1);
    EXPECT_EQ(p.getVideoStandardDetectionState(), -1);
    EXPECT_EQ(p.getSignalStatus(), -1);
    EXPECT_EQ(p.getDtvRouteCount(), -1);
    EXPECT_EQ(p.getChinaDvbcRegion(), -1);
    EXPECT_EQ(p.getCurrentEventStatus(5), -1);
    EXPECT_EQ(p.getAntennaType(), 0xFFFF);
    EXPECT_EQ(p.getCurrentRatingInformation().size(), 0u);
    EXPECT_FALSE(p.isSignalStable());
    EXPECT_FALSE(p.switchDtvRoute(1));
    EXPECT_EQ(p.getCcMode(), 0);
    EXPECT_EQ(p.getStatus(1), 0u);
    EXPECT_EQ(p.getUserLocationCode(), 0u);
    EXPECT_EQ(p.getCurrentSatelliteCount(), 0);
    MwAtscEasInfo eas;
    eas.u8VerNum = 9;
    eas.au8AlertText[0] = 'x';
    EXPECT_FALSE(p.getEASInProgress(&eas));
    EXPECT_EQ(eas.u8VerNum, 9);
    EXPECT_EQ(eas.au8AlertText[0], 'x');
    VideoInfo v;
    v.u16HResolution = 720;
    p.getVideoInfo(v);
    EXPECT_EQ(v.u16HResolution, 720);
    String8 code("keep");
    p.getCountryCode(code);
    EXPECT_STREQ(code.string(), "keep");
    // the pass-through operations
    Parcel request, reply;
    request.writeInterfaceToken(IPlayerImpl::descriptor);
    EXPECT_EQ(p.getRrtInformation(request, &reply), -1);
    EXPECT_EQ(p.getVChipRatingInfo(request, &reply), -1);
    EXPECT_FALSE(p.getEWSInfo(request, &reply));
    p.getGingaApps(request, &reply);
    EXPECT_EQ(reply.dataSize(), 0u);

    cftest::LogCapture log;
    testing::internal::CaptureStdout();
    uint32_t pixels[2] = {7, 7}, w = 3, h = 3;
    EXPECT_FALSE(p.getChannelLogoARGB(pixels, 2, w, h));
    EXPECT_EQ(pixels[0], 7u);
    EXPECT_EQ(w, 3u);
    EXPECT_FALSE(p.setHbbTVOnOff(true));
    bool on = true;
    EXPECT_FALSE(p.getHbbTVOnOff(&on));
    EXPECT_TRUE(on);
    EXPECT_EQ(p.getHdmiEdidVersionBySource(3), -1);
    EXPECT_FALSE(p.setHdmiEdidVersionBySource(3, 2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "get getChannelLogoARGB Error\n"
              "set setHbbTVOnOff Error\n"
              "get getHbbTVOnOff Error\n"
              "get getHdmiEdidVersionBySource Error\n"
              "set setHdmiEdidVersionBySource Error\n");
    EXPECT_EQ(log.count(ANDROID_LOG_DEBUG, "PlayerImpl", "getHdmiEdidVersionBySource\n"), 1);
    EXPECT_EQ(log.count(ANDROID_LOG_DEBUG, "PlayerImpl", "setHdmiEdidVersionBySource\n"), 1);
    EXPECT_EQ(log.count("PlayerImpl"), 2);
}

}  // namespace

class PlayerDefaults : public playertest::RecorderTest {};

TEST_F(PlayerDefaults, AfterDisconnect) {
    facade->disconnect();
    playertest::Record r;
    ASSERT_TRUE(recorder.take(&r));
    EXPECT_EQ(r.code, 1u);  // DISCONNECT, the token only
    facade->disconnect();   // a second time: nothing
    expectDefaults(*facade);
    // every forwarder, with sample arguments: nothing sent
    for (const auto& e : playertest::catalogue()) {
        if (e.facade) e.callFacade(facade.get());
    }
    EXPECT_FALSE(recorder.take(&r, 200));
}

// The EDID operations log their name on every call, connected or not.
TEST_F(PlayerDefaults, EdidLogsBeforeTheConnectionTest) {
    recorder.script(149, 0x10002);
    cftest::LogCapture log;
    EXPECT_EQ(facade->getHdmiEdidVersionBySource(1), 2);
    EXPECT_EQ(log.count(ANDROID_LOG_DEBUG, "PlayerImpl", "getHdmiEdidVersionBySource\n"), 1);
}

TEST_F(PlayerDefaults, AfterTheServiceDied) {
    sp<playertest::RecordingListener> listener = new playertest::RecordingListener();
    facade->setListener(listener);
    recorder.kill();
    listener->waitFor(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a second notice would show now
    auto heard = listener->heard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].op, "PostEvent_VornServiceDeadth");
    EXPECT_EQ(heard[0].values, (std::vector<int32_t>{0, 0}));
    expectDefaults(*facade);
    facade->disconnect();  // nothing left to end
    // a new connect finds the service again once it is back
    recorder.start();
    ASSERT_TRUE(recorder.waitRegistered());
    sp<PlayerImpl> again = PlayerImpl::connect();
    ASSERT_NE(again, nullptr);
    recorder.script(55, 3);
    EXPECT_EQ(again->getDtvRouteCount(), 3);
    again->disconnect();
    EXPECT_EQ(listener->heard().size(), 1u);
}

TEST(PlayerLookup, NoServiceGivesNull) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    cftest::LogCapture log;
    EXPECT_EQ(PlayerImpl::connect(), nullptr);
    EXPECT_EQ(log.count(ANDROID_LOG_WARN, "PlayerImpl", "PlayerImplService not published, waiting...\n"), 2);
    EXPECT_EQ(log.count(ANDROID_LOG_ERROR, "PlayerImpl", "Can't get halvo.PlayerImpl service!\n"), 1);
}

// Callers on several threads while the connection is ended: each call sees the connection or
// none, never a half-released one.
TEST_F(PlayerDefaults, CallsRaceDisconnect) {
#if defined(__SANITIZE_THREAD__)
    // The connection's last reference drops on whichever thread ends last, through libutils'
    // reference count, which the thread sanitizer cannot see.
    GTEST_SKIP() << "connection handed between threads through uninstrumented reference counts";
#endif
    recorder.script(55, 3);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&] {
            while (!stop) {
                const int n = facade->getDtvRouteCount();
                if (n != 3 && n != -1) ++bad;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    facade->disconnect();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    for (auto& t : callers) t.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(facade->getDtvRouteCount(), -1);
}
