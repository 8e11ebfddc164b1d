#include "middleware/PipManager.h"

#include <clientframework/ServiceClient.h>

#include <vector>

namespace android {

CF_IMPLEMENT_INTERFACE(PipManager, "halvo.IPipManager", PIPMANAGER_METHODS)
IMPLEMENT_META_INTERFACE(PipManagerClient, "halvo.IPipManagerClient");

namespace {
constexpr size_t kMaxRecord = 4096;
}

BpPipManagerClient::BpPipManagerClient(const sp<IBinder>& impl) : BpInterface<IPipManagerClient>(impl) {}

#define PIPMANAGER_EVENT_PROXY(code, name)                                       \
    void BpPipManagerClient::name(const void* record, size_t size) {            \
        Parcel data, reply;                                                      \
        data.writeInterfaceToken(IPipManagerClient::descriptor);                 \
        data.writeInt32(static_cast<int32_t>(size));                             \
        data.write(record, size);                                                \
        remote()->transact(code, data, &reply, IBinder::FLAG_ONEWAY);            \
    }
PIPMANAGER_EVENTS(PIPMANAGER_EVENT_PROXY)
#undef PIPMANAGER_EVENT_PROXY

status_t BnPipManagerClient::onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) {
    switch (code) {
#define PIPMANAGER_EVENT_STUB(code, name)                                                    \
    case code: {                                                                             \
        if (!data.checkInterface(this)) return PERMISSION_DENIED;                            \
        const int32_t n = data.readInt32();                                                  \
        if (n < 0 || static_cast<size_t>(n) > kMaxRecord || static_cast<size_t>(n) > data.dataAvail()) \
            return BAD_VALUE;                                                                \
        std::vector<uint8_t> record(static_cast<size_t>(n));                                 \
        if (n > 0 && data.read(record.data(), record.size()) != NO_ERROR) return BAD_VALUE;   \
        name(record.data(), record.size());                                                  \
        return NO_ERROR;                                                                     \
    }
        PIPMANAGER_EVENTS(PIPMANAGER_EVENT_STUB)
#undef PIPMANAGER_EVENT_STUB
        default:
            clientframework::logUnknownCode("IPipManagerClient", code);
            return BBinder::onTransact(code, data, reply, flags);
    }
}

// The client's callback object: hands events to the listener until the facade lets go of it.
class PipManager::Client : public BnPipManagerClient {
public:
    void set(const sp<PipManagerListener>& l) {
        Mutex::Autolock _l(mLock);
        mListener = l;
    }
#define PIPMANAGER_EVENT_RELAY(code, name)                                              \
    void name(const void* record, size_t size) override {                              \
        clientframework::relay(mLock, mListener, [&](PipManagerListener& l) { l.name(record, size); }); \
    }
    PIPMANAGER_EVENTS(PIPMANAGER_EVENT_RELAY)
#undef PIPMANAGER_EVENT_RELAY

private:
    Mutex mLock;
    sp<PipManagerListener> mListener;
};

PipManager::PipManager(const sp<middleware::ServiceConnection<IPipManager>>& c)
    : mConnection(c), mClient(new Client()) {}

sp<PipManager> PipManager::connect() {
    sp<middleware::ServiceConnection<IPipManager>> c = new middleware::ServiceConnection<IPipManager>("halvo.PipManager");
    return c->open() ? new PipManager(c) : nullptr;
}

// After a restart of the service this reaches the new one: the caller sets its listener again.
status_t PipManager::setListener(const sp<PipManagerListener>& listener) {
    sp<Client> client;
    {
        Mutex::Autolock _l(mLock);
        client = mClient;
    }
    sp<IPipManager> c = mConnection->get();
    if (c == nullptr || client == nullptr) return NO_INIT;
    client->set(listener);
    int32_t r = c->setListener(IInterface::asBinder(client));
    if (mConnection->lost(c)) r = DEAD_OBJECT;
    if (r != 0) client->set(nullptr);
    return r;
}

void PipManager::disconnect() {
    sp<IPipManager> c = mConnection->close();
    sp<Client> client;
    {
        Mutex::Autolock _l(mLock);
        client = mClient;
        mClient.clear();
    }
    if (client != nullptr) client->set(nullptr);
    if (c != nullptr) c->disconnect(client != nullptr ? IInterface::asBinder(client) : nullptr);
}

}  // namespace android
