// The object table: this process's objects that others hold (by random id, with the count
// each process holds), and its handles of other processes' objects (one proxy per object).
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include <binder/Binder.h>
#include <binder/BpBinder.h>
#include <binder/Parcel.h>

#include "Message.h"
#include "ProcessImpl.h"

namespace android {
namespace runtime {

// A binder as it travels in a parcel: local objects get an id on first use.
status_t flatten(const sp<IBinder>& binder, bool weak, flat_binder_object* out);
// A local object is destroyed: other processes can no longer name it.
void forgetLocal(BBinder* binder);

// The owner and id behind `handle`; false when it names nothing or a dead object.
bool target(int32_t handle, std::shared_ptr<Peer>* peer, uint64_t* id);
bool handleAlive(int32_t handle);
// A proxy is destroyed: its handle is free and the owner hears of one reference less.
void proxyGone(BpBinder* proxy);

// Turns a received message into `out`, resolving its binder objects; refuses a malformed
// object table as the driver would (BAD_VALUE).
status_t adopt(Message* msg, Parcel* out);
// The binders of `p`'s object table.
std::vector<sp<IBinder>> binders(const Parcel& p);

// What a peer's death does to the tables: its handles die (their live proxies are returned,
// for the obituaries) and the references it held go (the objects to let go of are returned;
// both are released by the caller outside every lock).
void forgetPeer(ProcessState::Impl* p, const std::shared_ptr<Peer>& peer,
                std::vector<sp<BpBinder>>* dead, std::vector<sp<BBinder>>* drop);

}  // namespace runtime
}  // namespace android
