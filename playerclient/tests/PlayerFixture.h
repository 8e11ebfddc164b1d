// The player's test set-up: a board with its service manager, the raw recorder registered as
// "halvo.PlayerImpl", and a facade connected to it.
#pragma once

#include <gtest/gtest.h>
#include <playerimpl/PlayerImpl.h>

#include "../../tvclient/tests/Fixture.h"

namespace playertest {

using namespace android;

struct Record {
    uint32_t code = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> bytes;
};

class PlayerRecorder {
public:
    enum { SCRIPT = 1, TAKE = 2, EVENT = 3, CONNECTS = 5 };
    PlayerRecorder() { start(); }
    void start() {
        mChild.start({"tvclient-recorder", "--name", "halvo.PlayerImpl"});
        mControl = tvtest::waitForService("tvclient.recorder");
    }
    void kill() {
        mChild.stop(SIGKILL);
        mControl.clear();
    }
    bool ok() const { return mControl != nullptr; }
    void script(uint32_t code, const Parcel& reply) {
        Parcel data, answer;
        data.writeInt32(static_cast<int32_t>(code));
        data.writeInt32(static_cast<int32_t>(reply.dataSize()));
        if (reply.dataSize() > 0) data.write(reply.data(), reply.dataSize());
        mControl->transact(SCRIPT, data, &answer);
    }
    bool take(Record* out, int timeoutMs = 5000) {
        Parcel data, reply;
        data.writeInt32(timeoutMs);
        if (mControl->transact(TAKE, data, &reply) != NO_ERROR || reply.readInt32() == 0) return false;
        out->code = static_cast<uint32_t>(reply.readInt32());
        out->flags = static_cast<uint32_t>(reply.readInt32());
        const int32_t n = reply.readInt32();
        const uint8_t* p = n > 0 ? static_cast<const uint8_t*>(reply.readInplace(n)) : nullptr;
        out->bytes.assign(p, p == nullptr ? p : p + n);
        return true;
    }

private:
    tvtest::Child mChild;
    sp<IBinder> mControl;
};

class RecorderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(board.ready());
        ASSERT_TRUE(recorder.ok());
        ASSERT_NE(tvtest::waitForService("halvo.PlayerImpl"), nullptr);
        player = PlayerImpl::connect();
        ASSERT_NE(player, nullptr);
    }
    // End the connection before the service goes, so no death notice races the test's exit.
    void TearDown() override {
        if (player != nullptr) player->disconnect();
    }
    tvtest::Board board;
    PlayerRecorder recorder;
    sp<PlayerImpl> player;
};

}  // namespace playertest
