// The connect and disconnect of a middleware client with one connection.
#pragma once

#include <binder/IServiceManager.h>
#include <utils/Mutex.h>
#include <utils/String16.h>

namespace middleware {

// The service's interface, or null when it is not registered (one look, no waiting).
template <class I>
android::sp<I> lookUp(const char* service) {
    android::sp<android::IServiceManager> sm = android::defaultServiceManager();
    android::sp<android::IBinder> b = sm != nullptr ? sm->checkService(android::String16(service)) : nullptr;
    return android::interface_cast<I>(b);
}

// Clears the connection under the lock, then tells the service (outside it).
template <class I>
void dropUnder(android::Mutex& lock, android::sp<I>& connection) {
    android::sp<I> c;
    {
        android::Mutex::Autolock _l(lock);
        c = connection;
        connection.clear();
    }
    if (c != nullptr) c->disconnect();
}

}  // namespace middleware
