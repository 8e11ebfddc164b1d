// A listener that records what it hears: the operation's name and its values (the record events'
// int32 values read from their Parcel, from where it stood).
#pragma once

#include <clientframework/testing/Collector.h>
#include <playerimpl/PlayerImpl.h>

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

    std::vector<Heard> waitFor(size_t n, int timeoutMs = 3000) { return mHeard.waitFor(n, timeoutMs); }
    std::vector<Heard> heard() { return mHeard.heard(); }
    void clear() { mHeard.clear(); }
    std::vector<uint8_t> trailing;  // the Parcel of the last notifyCB

private:
    void add(Heard h) { mHeard.add(std::move(h)); }
    cftest::Collector<Heard> mHeard;
};

}  // namespace playertest
