// The PIP-manager client: one connection to the service "halvo.PipManager" and the listener
// its events reach, on binder pool threads.
#pragma once

#include <clientframework/Interface.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include <cstddef>
#include <cstdint>

#include "middleware/BinderRole.h"
#include "middleware/Lookup.h"

// Rows: the PIP manager's methods. setListener and disconnect name the listener's binder.
#define PIPMANAGER_METHODS(M, X)                                                                   \
    M(X, 1, PIPMANAGER_DISCONNECT, disconnect, (void, middleware::InBinder),                       \
      (const sp<IBinder>& client), (client), , SYNC, OWN)                                          \
    M(X, 2, PIPMANAGER_SET_LISTENER, setListener, (int32_t, middleware::InBinder),                \
      (const sp<IBinder>& client), (client), -1, SYNC, OWN)

// E(code, name): the listener's eleven callbacks in slot order; each carries one event record.
#define PIPMANAGER_EVENTS(E)                                                                       \
    E(1, notifyCallback) E(2, postEventCallback) E(3, dataCallback) E(4, sourceCallback)           \
    E(5, windowCallback) E(6, modeCallback) E(7, audioCallback) E(8, signalCallback)               \
    E(9, errorCallback) E(10, statusCallback) E(11, serviceDiedCallback)

CF_DECLARE_SHAPES(PipManager, PIPMANAGER_METHODS)

namespace android {

CF_DECLARE_INTERFACE(PipManager, PIPMANAGER_METHODS)
CF_DECLARE_DEFAULTS(PipManager, PIPMANAGER_METHODS)

// The record an event carries; the event code is the int32 at byte 20.
struct PipEventRecord {
    int32_t source;
    int32_t window;
    int32_t x, y, width;
    int32_t eventCode;
    int32_t param1, param2;
};
static_assert(offsetof(PipEventRecord, eventCode) == 20, "event code at byte 20");

class PipManagerListener : public virtual RefBase {
public:
#define PIPMANAGER_EVENT_DECLARE(code, name) virtual void name(const void* record, size_t size) = 0;
    PIPMANAGER_EVENTS(PIPMANAGER_EVENT_DECLARE)
#undef PIPMANAGER_EVENT_DECLARE
};

// The listener's side of the wire: the service sends each event one-way.
class IPipManagerClient : public IInterface {
public:
    DECLARE_META_INTERFACE(PipManagerClient);
#define PIPMANAGER_EVENT_DECLARE(code, name) virtual void name(const void* record, size_t size) = 0;
    PIPMANAGER_EVENTS(PIPMANAGER_EVENT_DECLARE)
#undef PIPMANAGER_EVENT_DECLARE
};
class BpPipManagerClient : public BpInterface<IPipManagerClient> {
public:
    explicit BpPipManagerClient(const sp<IBinder>& impl);
#define PIPMANAGER_EVENT_DECLARE(code, name) void name(const void* record, size_t size) override;
    PIPMANAGER_EVENTS(PIPMANAGER_EVENT_DECLARE)
#undef PIPMANAGER_EVENT_DECLARE
};
class BnPipManagerClient : public BnInterface<IPipManagerClient> {
public:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags = 0) override;
};

class PipManager : public virtual RefBase {
public:
    // Null when the service is not registered (one look, no waiting). A connection lost with
    // its service is looked up again at the next call.
    static sp<PipManager> connect();
    // 0 when the service took the listener.
    status_t setListener(const sp<PipManagerListener>& listener);
    // Ends the connection; events after it are dropped. Never waits for a callback in progress,
    // so a callback may call it.
    void disconnect();

private:
    class Client;
    explicit PipManager(const sp<middleware::ServiceConnection<IPipManager>>& c);
    sp<middleware::ServiceConnection<IPipManager>> mConnection;
    Mutex mLock;
    sp<Client> mClient;
};

}  // namespace android
