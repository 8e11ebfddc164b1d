// The camera parameter text and the media recorder's refusals.
#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "camera/CameraParameters.h"
#include "media/MediaRecorder.h"
#include "testing/BoardRoot.h"
#include "testing/Capture.h"

namespace {

using android::CameraParameters;
using android::String8;

TEST(CameraParametersText, UnflattenSetFlatten) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"a=1", "a=1"},
        {"b=2;a=1", "a=1;b=2"},
        {"a=1;;noequals;=x;b=", "a=1;b="},
        {"k=v=w", "k=v=w"},
        {"a=1;a=2", "a=2"},
    };
    for (const Case& c : cases) {
        CameraParameters p(String8(c.in));
        EXPECT_STREQ(p.flatten().c_str(), c.out) << c.in;
    }
    CameraParameters p;
    p.set("traveling-res", 12);
    p.set("x;y", "1");     // would split the text
    p.set("k=", "1");      // likewise
    p.set("mode", "1;2");  // likewise
    p.set("", "1");
    EXPECT_STREQ(p.flatten().c_str(), "traveling-res=12");
    EXPECT_EQ(p.getInt("traveling-res"), 12);
    EXPECT_EQ(p.getInt("missing"), -1);
}

TEST(Recorder, RefusesWhatIsNotCameraToRtpInH264) {
    testing_support::ScopedBoardRoot root;
    android::sp<android::MediaRecorder> r = new android::MediaRecorder();
    EXPECT_NE(r->setVideoSource(0), 0);
    EXPECT_NE(r->setOutputFormat(2), 0);
    EXPECT_NE(r->setVideoEncoder(3), 0);
    EXPECT_NE(r->setVideoSize(641, 480), 0) << "odd width";
    EXPECT_NE(r->setVideoSize(0, 480), 0);
    EXPECT_NE(r->setVideoSize(3840, 2160), 0);
    EXPECT_NE(r->setParameters(String8("video-param-encoding-bitrate=abc")), 0);
    EXPECT_NE(r->setParameters(String8("video-param-camera-id=9")), 0);
    EXPECT_NE(r->setParameters(String8("other=1")), 0);
    EXPECT_NE(r->prepare(), 0) << "no camera";
    EXPECT_NE(r->start(), 0) << "not prepared";
    // A camera that was not unlocked is not handed over.
    android::sp<android::Camera> cam = android::Camera::connect(3, android::String16(""), -1);
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(r->setCamera(cam->remote(), cam->getRecordingProxy()), 0);
    ASSERT_EQ(r->setVideoSource(1), 0);
    ASSERT_EQ(r->setOutputFormat(10), 0);
    ASSERT_EQ(r->setVideoEncoder(2), 0);
    ASSERT_EQ(r->setVideoSize(320, 240), 0);
    ASSERT_EQ(r->prepare(), 0);
    EXPECT_NE(r->start(), 0);
    ASSERT_EQ(cam->unlock(), 0);
    EXPECT_EQ(r->start(), 0);
    EXPECT_EQ(r->stop(), 0);
    EXPECT_EQ(r->release(), 0);
    cam->disconnect();
    EXPECT_EQ(android::Camera::connect(8, android::String16(""), -1), nullptr);
    const std::string j = testing_support::readFile(root.path() + "/data/media/journal.log");
    EXPECT_NE(j.find("recorder setVideoSource 0\n"), std::string::npos) << j;
    EXPECT_NE(j.find("camera connect 8 refused"), std::string::npos) << j;
}

}  // namespace
