// The connection of an instance facade (scan, player, channel, timer managers): made by the
// facade's connect(), used through copies taken under the facade's lock, dropped by disconnect()
// or by its own death notice.
#pragma once

#include <binder/IBinder.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include <type_traits>

#include "clientframework/ServiceClient.h"

namespace clientframework {

template <class IConnection>
class ConnectionSlot {
public:
    // Asks the service for a connection for `client` (the facade, its callback object and death
    // recipient) and watches it. False when there is no service or it gave no connection.
    template <class IService, class Client>
    bool open(android::Mutex& lock, const android::sp<IService>& service, const android::sp<Client>& client) {
        if (service == nullptr) return false;
        android::sp<IConnection> c = service->connect(client);
        if (c == nullptr) return false;
        {
            android::Mutex::Autolock _l(lock);
            mConnection = c;
        }
        if (watchConnection(c, client)) return true;
        android::Mutex::Autolock _l(lock);
        if (mConnection == c) mConnection.clear();
        return false;
    }

    // The connection to call through; null when there is none.
    android::sp<IConnection> get(android::Mutex& lock) const { return copyUnder(lock, mConnection); }

    // Ends the connection: disconnect (code 1), stop watching it, drop it. Nothing without one.
    void close(android::Mutex& lock, const android::wp<android::IBinder::DeathRecipient>& client) {
        android::sp<IConnection> c;
        {
            android::Mutex::Autolock _l(lock);
            c = mConnection;
            mConnection.clear();
        }
        if (c != nullptr) endConnection(c, client);
    }

    // A death notice: drops the connection when `who` is its binder. True when it was.
    bool died(android::Mutex& lock, const android::wp<android::IBinder>& who) {
        android::Mutex::Autolock _l(lock);
        if (!isBinderOf(mConnection, who)) return false;
        mConnection.clear();
        return true;
    }

private:
    android::sp<IConnection> mConnection;
};

// A forwarder of an instance facade: calls `call(connection)` on a copy of the connection taken
// under the lock, or without one returns `none` (a value, or a callable giving it, for results
// of any type, void included).
template <class IConnection, class None, class Call>
decltype(auto) forward(android::Mutex& lock, const ConnectionSlot<IConnection>& slot, None&& none, Call&& call) {
    android::sp<IConnection> c = slot.get(lock);
    if constexpr (std::is_invocable_v<None>) {
        if (c == nullptr) return none();
        return call(*c);
    } else {
        if (c == nullptr) return std::decay_t<None>(none);
        return call(*c);
    }
}

}  // namespace clientframework
