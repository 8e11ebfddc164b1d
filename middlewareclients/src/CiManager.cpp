#include "middleware/CiManager.h"

namespace android {

CF_IMPLEMENT_INTERFACE(CiManager, "halvo.ICiManager", CIMANAGER_METHODS)

CiManager::CiManager(const sp<middleware::ServiceConnection<ICiManager>>& c) : mConnection(c) {}

sp<CiManager> CiManager::connect() {
    sp<middleware::ServiceConnection<ICiManager>> c = new middleware::ServiceConnection<ICiManager>("halvo.CiManager");
    return c->open() ? new CiManager(c) : nullptr;
}

int32_t CiManager::getCardState() {
    return mConnection->call<int32_t>(EN_NO_MODULE, [](ICiManager& c) { return c.getCardState(); });
}

void CiManager::disconnect() {
    sp<ICiManager> c = mConnection->close();
    if (c != nullptr) c->disconnect();
}

}  // namespace android
