// The video capture against the media journal and the simulated middleware's journal: which
// camera parameters, recorder calls and middleware calls each DESCRIBE's values lead to, and
// what the PIP manager's events do.
#include <gtest/gtest.h>

#include <binder/IServiceManager.h>
#include <binder/ProcessState.h>
#include <cutils/properties.h>

#include <fstream>
#include <string>
#include <atomic>
#include <thread>

#include "ChildProcess.h"
#include "binder_testing/ScopedServiceManager.h"
#include "streamtap/Capture.h"
#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace {

using testing_support::readFile;

class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        android::ProcessState::self()->startThreadPool();
        sim.reset(new child::Child({child::program("middleware-sim")}, root.path() + "/sim.log"));
        for (int i = 0; i < 500 && !registered(); ++i) usleep(10000);
        ASSERT_TRUE(registered()) << readFile(root.path() + "/sim.log");
    }
    void TearDown() override {
        Close_Video_Capture();
        sim.reset();
    }
    static bool registered() {
        return android::defaultServiceManager()->checkService(android::String16("halvo.PipManager")) != nullptr;
    }
    std::string media() { return readFile(root.path() + "/data/media/journal.log"); }
    std::string middleware() { return readFile(root.path() + "/data/middleware-sim/journal.log"); }
    void clear_journals() {
        std::ofstream(root.path() + "/data/media/journal.log", std::ios::trunc);
        std::ofstream(root.path() + "/data/middleware-sim/journal.log", std::ios::trunc);
    }
    // A DESCRIBE's values: no dumps, follow-main 1.
    int describe(int w, int h, int id, int mode, int sub = 0, int rate = 25) {
        return configure_live_capture(w, h, id, mode, sub, 0, 0, 1, rate);
    }
    int pip_send(int code) {
        std::string out;
        return peer::run_command("timeout -k 2 10 " + child::program("pipmanager-call") + " sendEvent " +
                                     std::to_string(code),
                                 &out);
    }
    static bool wait_flag(int ms) {
        for (int waited = 0; waited < ms && g_close_capture.load() == 0; waited += 10) usleep(10000);
        return g_close_capture.load() != 0;
    }

    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    std::unique_ptr<child::Child> sim;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Capture, ParametersRecorderAndMiddlewareCallsFollowCameraIdAndMode) {
    struct Case {
        int w, h, id, mode, sub;
        std::vector<std::string> inMedia, notInMedia, inMiddleware, notInMiddleware;
    };
    const Case cases[] = {
        {640, 480, 5, 4, 2,
         {"camera connect 5", "traveling-res=3", "traveling-mode=4", "traveling-frame-rate=25",
          "traveling-magic-key=<ok>", "main-input-source=28", "sub-input-source=2", "recorder setVideoSize 640 480",
          "recorder setVideoFrameRate 25", "recorder setParameters video-param-camera-id=5",
          "recorder setParameters video-param-encoding-bitrate=2048000", "recorder start 0"},
         {},
         {"tv 70 getCurrentMainInputSource", "audio 2 setAudioCaptureSource 0 1", "audio 1 disconnect"},
         {"setAudioCaptureSource 0 0"}},
        {640, 480, 3, 4, 2,
         {"camera connect 3", "traveling-res=3", "traveling-mode=4", "video-param-camera-id=3",
          "video-param-encoding-bitrate=1024000", "recorder start 0"},
         {"traveling-frame-rate", "traveling-magic-key", "main-input-source", "sub-input-source"},
         {"audio 2 setAudioCaptureSource 0 0"},
         {"getCurrentMainInputSource", "setAudioCaptureSource 0 1"}},
        {1280, 720, 6, 1, 0,
         {"traveling-res=12", "traveling-mode=1", "traveling-magic-key=<ok>", "video-param-camera-id=6",
          "video-param-encoding-bitrate=2048000", "recorder start 0"},
         {"sub-input-source", "main-input-source"},
         {"tv 70 getCurrentMainInputSource", "audio 2 setAudioCaptureSource 0 0"},
         {"setAudioCaptureSource 0 1"}},
        {320, 240, 0, 1, 0,
         {"traveling-res=1", "recorder setParameters \n", "video-param-encoding-bitrate=1024000", "recorder start 0"},
         {"traveling-mode", "video-param-camera-id"},
         {},
         {"setAudioCaptureSource", "getCurrentMainInputSource"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " id " + std::to_string(c.id) + " mode " +
                     std::to_string(c.mode));
        clear_journals();
        ASSERT_EQ(describe(c.w, c.h, c.id, c.mode, c.sub), 0);
        EXPECT_EQ(Start_Video_Capture(), 0);
        Close_Video_Capture();
        const std::string m = media();
        const std::string mw = middleware();
        for (const auto& s : c.inMedia) EXPECT_TRUE(has(m, s)) << s << "\n" << m;
        for (const auto& s : c.notInMedia) EXPECT_FALSE(has(m, s)) << s << "\n" << m;
        for (const auto& s : c.inMiddleware) EXPECT_TRUE(has(mw, s)) << s << "\n" << mw;
        for (const auto& s : c.notInMiddleware) EXPECT_FALSE(has(mw, s)) << s << "\n" << mw;
        EXPECT_TRUE(has(m, "recorder stop\nrecorder release\ncamera lock\ncamera disconnect " + std::to_string(c.id)))
            << m;
    }
}

TEST_F(Capture, UnlockValueIsASettingAndAWrongOneFailsTheRecorder) {
    ASSERT_EQ(describe(640, 480, 5, 1), 0);
    ASSERT_EQ(property_set("hv.streamtap.travelkey", "0123456789"), 0);
    EXPECT_EQ(Start_Video_Capture(), 1);
    Close_Video_Capture();
    ASSERT_EQ(property_set("host.camera.travelkey", "0123456789"), 0);
    EXPECT_EQ(Start_Video_Capture(), 0);
    const std::string m = media();
    EXPECT_TRUE(has(m, "traveling-magic-key=<wrong>")) << m;
    EXPECT_TRUE(has(m, "traveling-magic-key=<ok>")) << m;
    EXPECT_FALSE(has(m, "0123456789")) << "the unlock value itself is never written";
    EXPECT_FALSE(has(m, "recorder start 0\n") && m.find("recorder start 0") < m.find("<wrong>"));
}

TEST_F(Capture, SizesOutsideTheTableAreRefusedAndTheCameraHeldUntilClose) {
    ASSERT_EQ(describe(800, 600, 5, 1), 0);
    EXPECT_EQ(Start_Video_Capture(), 1);
    EXPECT_TRUE(has(media(), "camera connect 5"));
    EXPECT_FALSE(has(media(), "camera disconnect"));
    EXPECT_FALSE(has(media(), "recorder new"));
    Close_Video_Capture();
    EXPECT_TRUE(has(media(), "camera disconnect 5"));

    // 1920x1080 on a platform other than "tamra...".
    clear_journals();
    ASSERT_EQ(describe(1920, 1080, 6, 1), 0);
    EXPECT_EQ(Start_Video_Capture(), 0);
    EXPECT_TRUE(has(media(), "traveling-res=13")) << media();
}

TEST_F(Capture, FullHdIsRefusedOnTamraPlatforms) {
    ASSERT_EQ(property_set("ro.board.platform", "tamra1"), 0);
    ASSERT_EQ(describe(1920, 1080, 6, 1), 0);
    EXPECT_EQ(Start_Video_Capture(), 1);
    EXPECT_FALSE(has(media(), "traveling-res")) << media();
    EXPECT_FALSE(has(media(), "recorder new"));
}

TEST_F(Capture, AStartAfterACloseUsesTheLastDescribe) {
    ASSERT_EQ(describe(640, 480, 3, 1, 0, 0), 0);
    ASSERT_EQ(Start_Video_Capture(), 0);
    Close_Video_Capture();
    int w = -1, h = -1;
    get_video_resolution(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    clear_journals();
    ASSERT_EQ(Start_Video_Capture(), 0);
    get_video_resolution(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(has(media(), "recorder setVideoSize 640 480\nrecorder setVideoFrameRate 0\n")) << media();
}

TEST_F(Capture, PipEventsOneAndThreeCloseOthersDoNothing) {
    struct Case {
        int code;
        bool closes;
        int followAfter;
    };
    for (const Case& c : {Case{2, false, 1}, Case{7, false, 1}, Case{1, true, 1}, Case{3, true, 0}}) {
        SCOPED_TRACE("event " + std::to_string(c.code));
        clear_journals();
        ASSERT_EQ(describe(640, 480, 3, 1), 0);
        EXPECT_EQ(g_close_capture.load(), 0);
        ASSERT_EQ(pip_send(c.code), 0);
        EXPECT_TRUE(has(middleware(), "sendEvent " + std::to_string(c.code) + " to 1")) << middleware();
        // A closing event is seen at once; the others get the same time to show any effect.
        EXPECT_EQ(wait_flag(c.closes ? 5000 : 300), c.closes);
        EXPECT_EQ(g_follow_main.load(), c.followAfter);
        if (c.closes) {
            for (int i = 0; i < 200 && !has(middleware(), "pip 1 disconnect binder"); ++i) usleep(10000);
            EXPECT_TRUE(has(middleware(), "pip 1 disconnect binder")) << middleware();
        }
        g_close_capture.store(0);
    }
}

// The middleware restarts between two captures: the second reaches the new one (TV manager,
// audio manager, PIP manager): no handle of the dead service is kept.
TEST_F(Capture, AMiddlewareRestartIsReachedByTheNextCapture) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            sim.reset();
            sim.reset(new child::Child({child::program("middleware-sim")}, root.path() + "/sim.log"));
            for (int i = 0; i < 500 && !registered(); ++i) usleep(10000);
            ASSERT_TRUE(registered());
        }
        clear_journals();
        ASSERT_EQ(describe(640, 480, 5, 4, 2), 0);
        EXPECT_EQ(Start_Video_Capture(), 0);
        Close_Video_Capture();
        const std::string mw = middleware();
        EXPECT_TRUE(has(mw, "getCurrentMainInputSource")) << mw;
        EXPECT_TRUE(has(mw, "setAudioCaptureSource 0 1")) << mw;
        EXPECT_TRUE(has(mw, "setListener")) << mw;
        EXPECT_TRUE(has(media(), "main-input-source=28")) << media();
    }
}

TEST_F(Capture, EachDescribeReplacesThePipRegistration) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(describe(640, 480, 3, 1), 0);
    ASSERT_EQ(pip_send(2), 0);
    const std::string mw = middleware();
    EXPECT_TRUE(has(mw, "sendEvent 2 to 1")) << mw;
    size_t n = 0;
    for (size_t at = mw.find("pip 1 disconnect"); at != std::string::npos; at = mw.find("pip 1 disconnect", at + 1)) ++n;
    EXPECT_EQ(n, 2u) << mw;
}

}  // namespace

namespace {

// DESCRIBEs on this thread while events close the PIP manager on binder threads: the handle
// they share is swapped and dropped without a crash or a hang.
TEST_F(Capture, DescribesAndClosingEventsAtOnce) {
    std::atomic<bool> run{true};
    std::thread events([&] {
        while (run.load()) pip_send(1);
    });
    for (int i = 0; i < 200; ++i) EXPECT_EQ(describe(640, 480, 3, 1), 0);
    run.store(false);
    events.join();
}

}  // namespace
