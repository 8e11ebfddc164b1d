// H.264 units through the binder service "streamtap.rtp" of the running program, out as RTP.
// Port 554 inside a private network namespace, as root.
#include <gtest/gtest.h>

#include <binder/IBinder.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>

#include <thread>

#include "ChildProcess.h"
#include "RtpPeer.h"
#include "binder_testing/ScopedServiceManager.h"
#include "mediafeed/MediaFiles.h"
#include "testing/BoardRoot.h"

namespace {

using peer::Bytes;
using peer::transport_for;

android::sp<android::IBinder> lookup(int tries) {
    for (int i = 0; i < tries; ++i) {
        android::sp<android::IBinder> b =
            android::defaultServiceManager()->checkService(android::String16("streamtap.rtp"));
        if (b != nullptr) return b;
        usleep(50000);
    }
    return nullptr;
}

android::status_t send_unit(const android::sp<android::IBinder>& b, uint32_t code, const Bytes& unit,
                            int32_t declared = -1) {
    android::Parcel data;
    android::Parcel reply;
    data.writeInt32(declared >= 0 ? declared : static_cast<int32_t>(unit.size()));
    data.write(unit.data(), unit.size());
    data.writeInt32(0);
    return b->transact(code, data, &reply);
}

Bytes nal(uint8_t header, size_t size) {
    Bytes n(size);
    n[0] = header;
    for (size_t i = 1; i < size; ++i) n[i] = static_cast<uint8_t>(i * 13 + header);
    return n;
}

Bytes annexb(std::initializer_list<Bytes> nals) {
    Bytes out;
    for (const Bytes& n : nals) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), n.begin(), n.end());
    }
    return out;
}

TEST(BinderFeed, TransactionsBecomeRtp) {
    std::string why;
    if (!child::private_network(&why)) GTEST_SKIP() << why;
    testing_support::ScopedBoardRoot root;
    testing_support::ScopedServiceManager sm;
    child::Child st({child::program("streamtap")}, root.path() + "/st.log", {"HOST_BINDER_LOOKUP_PAUSE_MS=50"});
    ASSERT_TRUE(child::wait_listening(554, 10000)) << testing_support::readFile(root.path() + "/st.log");
    android::sp<android::IBinder> service = lookup(100);
    ASSERT_NE(service, nullptr) << testing_support::readFile(root.path() + "/st.log");

    peer::RtpReceiver rx;
    peer::RtspClient c;
    ASSERT_TRUE(c.connect(554));
    ASSERT_EQ(c.request("SETUP", "rtsp://127.0.0.1:554/vistrel/trackID=1", transport_for(rx.port())).status, 200);
    ASSERT_EQ(c.request("PLAY", "rtsp://127.0.0.1:554/vistrel").status, 200);
    // The pipeline starts behind the PLAY reply: its senders run once the capture is asked to open.
    bool started = false;
    for (int i = 0; i < 500 && !started; ++i) {
        started = testing_support::readFile(root.path() + "/st.log").find("main_capture_video_open") != std::string::npos;
        if (!started) usleep(10000);
    }
    ASSERT_TRUE(started) << testing_support::readFile(root.path() + "/st.log");

    Bytes sps = nal(0x67, 12), pps = nal(0x68, 5), idr = nal(0x65, 5000), p1 = nal(0x41, 900), p2 = nal(0x41, 1401);
    EXPECT_EQ(send_unit(service, 0, annexb({sps, pps, idr})), android::NO_ERROR);
    EXPECT_EQ(send_unit(service, 101, annexb({p1})), android::NO_ERROR);
    EXPECT_NE(send_unit(service, 1, annexb({nal(0x41, 50)})), android::NO_ERROR) << "code 1 is not ours";
    EXPECT_EQ(send_unit(service, 0, annexb({nal(0x41, 60)}), 100000), android::NO_ERROR) << "n beyond the data";
    EXPECT_EQ(send_unit(service, 0, Bytes{0, 0, 0}), android::NO_ERROR) << "no NAL header";
    EXPECT_EQ(send_unit(service, 0, annexb({p2})), android::NO_ERROR);

    std::vector<Bytes> expect = {sps, pps, idr, p1, p2};
    for (Bytes& e : expect) e[0] &= 0x7F;
    ASSERT_TRUE(rx.wait_for(9, 5000)) << rx.count();
    usleep(200000);
    EXPECT_EQ(peer::depacketize_h264(rx.packets()), expect);
    for (const auto& p : rx.packets()) EXPECT_EQ(p.ssrc, 10u);

    st.signal(SIGTERM);
    EXPECT_EQ(st.wait(10000), 0);
}

}  // namespace
