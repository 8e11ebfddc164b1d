#include "middleware/CiManager.h"

#include "middleware/Lookup.h"

namespace android {

CF_IMPLEMENT_INTERFACE(CiManager, "halvo.ICiManager", CIMANAGER_METHODS)

CiManager::CiManager(const sp<ICiManager>& c) : mConnection(c) {}

sp<CiManager> CiManager::connect() {
    sp<ICiManager> c = middleware::lookUp<ICiManager>("halvo.CiManager");
    return c != nullptr ? new CiManager(c) : nullptr;
}

int32_t CiManager::getCardState() {
    sp<ICiManager> c = clientframework::copyUnder(mLock, mConnection);
    return c != nullptr ? c->getCardState() : EN_NO_MODULE;
}

void CiManager::disconnect() { middleware::dropUnder(mLock, mConnection); }

}  // namespace android
