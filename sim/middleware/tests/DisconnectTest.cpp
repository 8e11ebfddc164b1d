// A client that disconnects leaves its service's broadcast list: the broadcast events no
// longer go to it, and its queue goes at once (not only when the client process dies).
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>
#include <testing/Capture.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Journal.h"
#include "SimChannelManager.h"
#include "SimScanManager.h"
#include "SimTimerManager.h"
#include "SimTvManager.h"
#include "TvState.h"

using namespace android;

namespace {

class TvClient : public BnTvManagerClient {
public:
#define TV_CLIENT_EVENT(code, constant, op, slot) \
    void op(int32_t, int32_t, int32_t) override { ++heard; }
    TVMANAGER_EVENTS(TV_CLIENT_EVENT)
#undef TV_CLIENT_EVENT
    std::atomic<int> heard{0};
};

class TimerClient : public BnTimerManagerClient {
public:
#define TIMER_CLIENT_EVENT(code, constant, op, slot) \
    void op(int32_t, int32_t, int32_t) override {}
    TIMERMANAGER_EVENTS(TIMER_CLIENT_EVENT)
#undef TIMER_CLIENT_EVENT
    void PostEvent_TimeZoneChg(int32_t, int32_t, int32_t, const Parcel&) override {}
};

// The scan and channel clients' one event.
template <class Bn>
class TemplateClient : public Bn {
public:
    void PostEvent_Template(int32_t nEvt, int32_t ext1, int32_t ext2) override {
        last = nEvt * 10000 + ext1 * 10 + ext2;
        ++heard;
    }
    std::atomic<int> heard{0};
    std::atomic<int32_t> last{0};
};

template <class Done>
bool waitUntil(Done&& done) {
    for (int k = 0; k < 500 && !done(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
}

}  // namespace

TEST(SimDisconnect, TvClientHearsNoBroadcastAfterItLeft) {
    testing_support::ScopedBoardRoot root;
    sim::Journal journal("/journal.log");
    sim::TvState tv;
    sp<sim::SimTvService> service = new sim::SimTvService(journal, tv);
    sp<TvClient> stays = new TvClient(), leaves = new TvClient();
    testing_support::captureStdout([&] {
        sp<ITvManager> a = service->connect(stays);
        sp<ITvManager> b = service->connect(leaves);
        EXPECT_EQ(service->events().lanes(), 2u);
        b->disconnect();
        EXPECT_EQ(service->events().lanes(), 1u);
        a->setZarnInterfaceCommand(String8("SendEvent 3 1 2 3"));
        EXPECT_TRUE(waitUntil([&] { return stays->heard.load() == 1; }));
    });
    EXPECT_EQ(leaves->heard.load(), 0);
}

TEST(SimDisconnect, TimerClientLeavesTheList) {
    testing_support::ScopedBoardRoot root;
    sim::Journal journal("/journal.log");
    sp<sim::SimTimerService> service = new sim::SimTimerService(journal);
    sp<TimerClient> stays = new TimerClient(), leaves = new TimerClient();
    testing_support::captureStdout([&] {
        sp<ITimerManager> a = service->connect(stays);
        sp<ITimerManager> b = service->connect(leaves);
        EXPECT_EQ(service->events().lanes(), 2u);
        b->disconnect();
        EXPECT_EQ(service->events().lanes(), 1u);
    });
}

TEST(SimDisconnect, ChannelClientHearsNoSelectionAfterItLeft) {
    testing_support::ScopedBoardRoot root;
    sim::Journal journal("/journal.log");
    sim::TvState tv;
    sp<sim::SimChannelService> service = new sim::SimChannelService(journal, tv);
    sp<TemplateClient<BnChannelManagerClient>> stays = new TemplateClient<BnChannelManagerClient>(),
                                               leaves = new TemplateClient<BnChannelManagerClient>();
    testing_support::captureStdout([&] {
        sp<IChannelManager> a = service->connect(stays);
        sp<IChannelManager> b = service->connect(leaves);
        EXPECT_EQ(service->events().lanes(), 2u);
        b->disconnect();
        EXPECT_EQ(service->events().lanes(), 1u);
        a->selectProgram(2, int8_t(1), int16_t(0));
        EXPECT_TRUE(waitUntil([&] { return stays->heard.load() == 1; }));
    });
    EXPECT_EQ(stays->last.load(), sim::SimChannelService::kProgrammeChanged * 10000 + 2 * 10 + 1);
    EXPECT_EQ(leaves->heard.load(), 0);
}

TEST(SimDisconnect, ScanClientLeavesTheList) {
    testing_support::ScopedBoardRoot root;
    sim::Journal journal("/journal.log");
    sim::TvState tv;
    sp<sim::SimScanService> service = new sim::SimScanService(journal, tv, 0, nullptr);
    sp<TemplateClient<BnScanManagerImplClient>> stays = new TemplateClient<BnScanManagerImplClient>(),
                                                leaves = new TemplateClient<BnScanManagerImplClient>();
    testing_support::captureStdout([&] {
        sp<IScanManagerImpl> a = service->connect(stays);
        sp<IScanManagerImpl> b = service->connect(leaves);
        EXPECT_EQ(service->events().lanes(), 2u);
        b->disconnect();
        EXPECT_EQ(service->events().lanes(), 1u);
        EXPECT_TRUE(a->startQuickScan());
        EXPECT_TRUE(waitUntil([&] { return stays->heard.load() == 12; }));  // 11 steps, then the end
    });
    EXPECT_EQ(stays->last.load(), 8 * 10000 + 100 * 10 + 858000);
    EXPECT_EQ(leaves->heard.load(), 0);
}
