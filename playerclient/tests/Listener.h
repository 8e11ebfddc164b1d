// A listener that records what it hears: the operation's name and its values (the record events'
// int32 values read from their Parcel, from where it stood).
#pragma once

#include <playerimpl/PlayerImpl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace playertest {

struct Heard {
    std::string op;
    std::vector<int32_t> values;
    size_t position = 0;  // of a record event's Parcel, on arrival
};

class RecordingListener : public android::PlayerImplListener {
public:
    void notify(int32_t nEvt, const android::Parcel&) override { add({"notify", {nEvt}}); }
    void notifyCB(int32_t nEvt, int32_t ext1, int32_t ext2, const android::Parcel* obj) override {
        Heard h{"notifyCB", {nEvt, ext1, ext2}};
        if (obj != nullptr) {
            h.position = obj->dataPosition();
            trailing = std::vector<uint8_t>(obj->data(), obj->data() + obj->dataSize());
        }
        add(h);
    }
    void PostEvent_VornServiceDeadth(int32_t ext1, int32_t ext2) override {
        add({"PostEvent_VornServiceDeadth", {ext1, ext2}});
    }
#define HEAR_PAIR(op) \
    void op(int32_t ext1, int32_t ext2) override { add({#op, {ext1, ext2}}); }
#define HEAR_VALUE HEAR_PAIR
#define HEAR_NOTED HEAR_PAIR
#define HEAR_RECORD(op)                                                  \
    void op(const android::Parcel& obj) override {                       \
        Heard h{#op, {}, obj.dataPosition()};                            \
        while (obj.dataAvail() >= 4) h.values.push_back(obj.readInt32()); \
        add(h);                                                          \
    }
#define HEAR_RECORD2 HEAR_RECORD
#define HEAR(code, constant, op, payload) HEAR_##payload(op)
    PLAYER_EVENTS(HEAR)
#undef HEAR

    std::vector<Heard> waitFor(size_t n, int timeoutMs = 3000) {
        std::unique_lock<std::mutex> l(mMutex);
        mCond.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return mHeard.size() >= n; });
        return mHeard;
    }
    std::vector<Heard> heard() {
        std::lock_guard<std::mutex> l(mMutex);
        return mHeard;
    }
    void clear() {
        std::lock_guard<std::mutex> l(mMutex);
        mHeard.clear();
    }
    std::vector<uint8_t> trailing;  // the Parcel of the last notifyCB

private:
    void add(Heard h) {
        std::lock_guard<std::mutex> l(mMutex);
        mHeard.push_back(std::move(h));
        mCond.notify_all();
    }
    std::mutex mMutex;
    std::condition_variable mCond;
    std::vector<Heard> mHeard;
};

}  // namespace playertest
