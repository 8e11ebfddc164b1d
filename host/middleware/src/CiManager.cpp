/*
 * Wraps a binder connection to the service: connect() looks it up once, and later calls go through
 * the stored mConnection, guarded by mLock.
 */
#include "middleware/CiManager.h"

#include <binder/IServiceManager.h>

namespace android {

CF_IMPLEMENT_INTERFACE(CiManager, "halvo.ICiManager", CIMANAGER_METHODS)

CiManager::CiManager(const sp<ICiManager>& c) : mConnection(c) {}

sp<CiManager> CiManager::connect() {
    sp<IServiceManager> sm = defaultServiceManager();
    // checkService does not wait: a service not yet registered gives null, and so does connect().
    sp<IBinder> b = sm != nullptr ? sm->checkService(String16("halvo.CiManager")) : nullptr;
    sp<ICiManager> c = interface_cast<ICiManager>(b);
    return c != nullptr ? new CiManager(c) : nullptr;
}

int32_t CiManager::getCardState() {
    sp<ICiManager> c = clientframework::copyUnder(mLock, mConnection);
    return c != nullptr ? c->getCardState() : EN_NO_MODULE;
}

// The connection is taken and cleared under the lock but called outside it, so a slow remote call
// does not hold mLock. A second call finds null and does nothing.
void CiManager::disconnect() {
    sp<ICiManager> c;
    {
        Mutex::Autolock _l(mLock);
        c = mConnection;
        mConnection.clear();
    }
    if (c != nullptr) c->disconnect();
}

}  // namespace android
