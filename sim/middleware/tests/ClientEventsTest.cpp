// The simulated services' event sending: per-client order, no client holding up another,
// queues of clients that are gone dropped.
#include <gtest/gtest.h>
#include <tvmanager/ITvManagerClient.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ClientEvents.h"

using namespace android;

namespace {

// A client in this process: records the nEvt of each event; a held client blocks in its first
// event until released, as a process that never takes its events does.
class Client : public BnTvManagerClient {
public:
#define CLIENT_EVENT(code, constant, op, slot) \
    void op(int32_t nEvt, int32_t, int32_t) override { heard(nEvt); }
    TVMANAGER_EVENTS(CLIENT_EVENT)
#undef CLIENT_EVENT

    void hold() {
        std::lock_guard<std::mutex> l(mMutex);
        mHeld = true;
    }
    void release() {
        std::lock_guard<std::mutex> l(mMutex);
        mHeld = false;
        mCond.notify_all();
    }
    std::vector<int32_t> waitFor(size_t n, int timeoutMs = 5000) {
        std::unique_lock<std::mutex> l(mMutex);
        mCond.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return mGot.size() >= n; });
        return mGot;
    }
    bool entered() {
        std::lock_guard<std::mutex> l(mMutex);
        return mEntered;
    }

private:
    void heard(int32_t v) {
        std::unique_lock<std::mutex> l(mMutex);
        mEntered = true;
        mCond.wait(l, [&] { return !mHeld; });
        mGot.push_back(v);
        mCond.notify_all();
    }
    std::mutex mMutex;
    std::condition_variable mCond;
    bool mHeld = false;
    bool mEntered = false;
    std::vector<int32_t> mGot;
};

using Events = sim::ClientEvents<ITvManagerClient>;

void signal(Events& events, const sp<ITvManagerClient>& c, int32_t v) {
    events.post(c, [v](ITvManagerClient& client) { client.PostEvent_SignalLock(v, 0, 0); });
}

}  // namespace

TEST(SimEvents, EachClientInOrderNoneHeldUpByAnother) {
    Events events;
    sp<Client> stalled = new Client(), a = new Client(), b = new Client();
    for (const sp<Client>& c : {stalled, a, b}) events.add(c);
    events.add(a);  // known already: one queue
    EXPECT_EQ(events.lanes(), 3u);
    EXPECT_EQ(events.clients().size(), 3u);

    stalled->hold();
    signal(events, stalled, -1);
    for (int i = 0; i < 200 && !stalled->entered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(stalled->entered());
    std::vector<int32_t> expected;
    for (int32_t v = 0; v < 100; ++v) {
        signal(events, a, v);
        signal(events, b, 1000 + v);
        signal(events, stalled, v);
        expected.push_back(v);
    }
    EXPECT_EQ(a->waitFor(100), expected);
    for (int32_t& v : expected) v += 1000;
    EXPECT_EQ(b->waitFor(100), expected);
    EXPECT_TRUE(stalled->waitFor(1, 0).empty());

    // every client, the stalled one's events kept for it
    events.postAll([](ITvManagerClient& c) { c.PostEvent_PopupDialog(7, 0, 0); });
    EXPECT_EQ(a->waitFor(101).back(), 7);
    stalled->release();
    const auto late = stalled->waitFor(102);
    ASSERT_EQ(late.size(), 102u);
    EXPECT_EQ(late.front(), -1);
    EXPECT_EQ(late[1], 0);
    EXPECT_EQ(late[100], 99);
    EXPECT_EQ(late.back(), 7);
}

TEST(SimEvents, QueueOfAGoneClientIsDropped) {
    Events events;
    sp<Client> kept = new Client();
    events.add(kept);
    {
        sp<Client> gone = new Client();
        events.add(gone);
        EXPECT_EQ(events.lanes(), 2u);
    }
    EXPECT_EQ(events.lanes(), 1u);
    EXPECT_EQ(events.clients().size(), 1u);
    // unknown and null clients are ignored
    signal(events, new Client(), 1);
    signal(events, nullptr, 1);
    events.add(nullptr);
    signal(events, kept, 5);
    EXPECT_EQ(kept->waitFor(1), std::vector<int32_t>{5});
}
