// The manager clients against the simulated middleware in its own process, killed and started
// again under them: while it is gone each call gives the client's no-connection answer (not what
// an empty reply reads as); afterwards the same client objects reach the new one.
#include <clientframework/testing/Fixture.h>
#include <common/BoardPath.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "middleware/AudioManager.h"
#include "middleware/CiManager.h"
#include "middleware/FactoryManager.h"
#include "middleware/PipManager.h"

namespace {

using android::sp;

class NoEvents : public android::PipManagerListener {
public:
#define PIPMANAGER_EVENT_IGNORE(code, name) \
    void name(const void*, size_t) override {}
    PIPMANAGER_EVENTS(PIPMANAGER_EVENT_IGNORE)
#undef PIPMANAGER_EVENT_IGNORE
};

std::vector<std::string> journal() {
    std::ifstream in(board::path("/data/middleware-sim/journal.log"));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool journalled(const std::string& prefix, size_t from) {
    std::vector<std::string> all = journal();
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].rfind(prefix, 0) == 0) return true;
    return false;
}

class ManagerReconnect : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        ASSERT_EQ(property_set("zelk.sim.ciCardState", "2"), 0);
        start();
    }
    void start() {
        sim.start({"middleware-sim"});
        for (const char* name : {"halvo.AudioManager", "halvo.FactoryManager", "halvo.CiManager", "halvo.PipManager"})
            ASSERT_NE(cftest::waitForService(name), nullptr) << name;
    }
    cftest::Board board;
    cftest::Child sim;
};

TEST_F(ManagerReconnect, CallsFailWhileTheServiceIsGoneAndReachItWhenItIsBack) {
    sp<android::AudioManager> audio = android::AudioManager::connect();
    sp<android::FactoryManager> factory = android::FactoryManager::connect();
    sp<android::CiManager> ci = android::CiManager::connect();
    sp<android::PipManager> pip = android::PipManager::connect();
    ASSERT_TRUE(audio != nullptr && factory != nullptr && ci != nullptr && pip != nullptr);
    sp<NoEvents> listener = new NoEvents();

    struct Client {
        const char* what;
        std::function<int()> call;
        int none;          // the answer without a connection
        const char* line;  // what the service journals for the call
    } clients[] = {
        {"audio", [&] { return audio->setAudioVolume(0, 7); }, -1, "audio 3 setAudioVolume 0 7"},
        {"factory", [&] { return factory->zelk_PreSaveFactoryDtvProgramTable(1); }, -1,
         "factory 4 zelk_PreSaveFactoryDtvProgramTable"},
        {"ci", [&] { return ci->getCardState(); }, EN_NO_MODULE, "ci 2 getCardState"},
        {"pip", [&] { return pip->setListener(listener) == 0 ? 0 : -1; }, -1, "pip 2 setListener"},
    };
    auto reached = [&](const Client& c) {
        const size_t from = journal().size();
        c.call();
        return journalled(c.line, from);
    };
    for (const auto& c : clients) EXPECT_TRUE(reached(c)) << c.what;
    EXPECT_EQ(ci->getCardState(), EN_MODULE_READY);

    sim.stop(SIGKILL);
    for (const auto& c : clients) EXPECT_EQ(c.call(), c.none) << c.what << " with the service gone";

    start();
    for (const auto& c : clients) EXPECT_TRUE(reached(c)) << c.what << " after the restart";
    EXPECT_EQ(ci->getCardState(), EN_MODULE_READY);
    EXPECT_EQ(pip->setListener(listener), 0);

    // A client ended by its owner stays ended.
    audio->disconnect();
    EXPECT_EQ(audio->setAudioVolume(0, 7), -1);
    pip->disconnect();
}

}  // namespace
