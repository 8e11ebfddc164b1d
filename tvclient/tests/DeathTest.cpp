// The service process dies: one death event, then the facade reconnects to a new service.
#include <gtest/gtest.h>
#include <tvmanager/TvManager.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <clientframework/testing/Fixture.h>
#include "Listener.h"
#include <clientframework/testing/LogCapture.h>

#include <clientframework/Connection.h>

using namespace android;

TEST(TvDeath, KilledServiceGivesOneDeathEventThenReconnects) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    cftest::Recorder recorder{"halvo.TvManager"};
    ASSERT_TRUE(recorder.waitRegistered());
    recorder.script(70, 1);
    EXPECT_EQ(TvManager::getCurrentMainInputSource(), 1);
    sp<TvManager> facade = TvManager::getTvManager();
    ASSERT_NE(facade, nullptr);
    sp<tvtest::RecordingListener> listener = new tvtest::RecordingListener();
    facade->setListener(listener);

    ASSERT_NO_FATAL_FAILURE(wireitems::expectOneDeath(recorder, listener->log(), 8));
    EXPECT_EQ(TvManager::getTvManager(), nullptr);

    recorder.start();
    ASSERT_TRUE(recorder.waitRegistered());
    recorder.script(70, 28);
    EXPECT_EQ(TvManager::getCurrentMainInputSource(), 28);
    sp<TvManager> again = TvManager::getTvManager();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.get(), facade.get());
    EXPECT_EQ(recorder.connects(), 1);
}

// A dead connection's calls read the empty reply: false and 0, no message.
TEST(TvDeath, CallsOnADeadConnectionReadZeros) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    sp<ITvManager> connection;
    {
        cftest::Recorder recorder{"halvo.TvManager"};
        ASSERT_TRUE(recorder.waitRegistered());
        sp<ITvManagerService> service =
            ITvManagerService::asInterface(defaultServiceManager()->checkService(String16("halvo.TvManager")));
        ASSERT_NE(service, nullptr);
        sp<TvManager> client = TvManager::connect();
        ASSERT_NE(client, nullptr);
        connection = service->connect(client);
        ASSERT_NE(connection, nullptr);
        recorder.kill();
    }
    cftest::LogCapture log;
    EXPECT_FALSE(connection->isTvBootFinished());
    EXPECT_EQ(connection->getCurrentInputSource(), 0);
    uint8_t buf[2] = {7, 7};
    EXPECT_FALSE(connection->readFromEeprom(0, buf, 2));
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(log.count("TvManager"), 0);
    EXPECT_EQ(log.count("ITvManagerClient"), 0);
}

// The instance facades' connection slot (scan, player, channel and timer clients), tried on the
// TV-manager interfaces: open, forward, death of its own connection only, close.
namespace {
class SlotClient : public BnTvManagerClient, public IBinder::DeathRecipient {
public:
#define SLOT_EVENT(code, constant, op, slot) \
    void op(int32_t, int32_t, int32_t) override {}
    TVMANAGER_EVENTS(SLOT_EVENT)
#undef SLOT_EVENT
    void binderDied(const wp<IBinder>& who) override {
        if (slot.died(lock, who)) ++deaths;
    }
    Mutex lock;
    clientframework::ConnectionSlot<ITvManager> slot;
    std::atomic<int> deaths{0};
};
}  // namespace

TEST(TvDeath, ConnectionSlotOfInstanceFacades) {
    cftest::Board board;
    ASSERT_TRUE(board.ready());
    cftest::Recorder recorder{"halvo.TvManager"};
    ASSERT_TRUE(recorder.waitRegistered());
    sp<ITvManagerService> service =
        ITvManagerService::asInterface(defaultServiceManager()->checkService(String16("halvo.TvManager")));
    sp<SlotClient> client = new SlotClient();
    ASSERT_TRUE(client->slot.open(client->lock, service, client));
    recorder.script(9, 23);
    EXPECT_EQ(clientframework::forward(client->lock, client->slot, int32_t(-1),
                                       [](ITvManager& c) { return c.getCurrentInputSource(); }),
              23);
    // a notice about some other binder leaves the connection alone
    sp<IBinder> other = new BBinder();
    EXPECT_FALSE(client->slot.died(client->lock, other));
    // Held here, so the proxy is released on this thread (the thread sanitizer cannot see
    // libutils' reference counts hand it over from a pool thread).
    sp<ITvManager> held = client->slot.get(client->lock);
    EXPECT_NE(held, nullptr);

    recorder.kill();
    for (int i = 0; i < 500 && client->deaths == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(client->deaths, 1);
    EXPECT_EQ(client->slot.get(client->lock), nullptr);
    EXPECT_EQ(clientframework::forward(client->lock, client->slot, int32_t(-1),
                                       [](ITvManager& c) { return c.getCurrentInputSource(); }),
              -1);
    client->slot.close(client->lock, client);  // nothing left to close
    held.clear();
}
