// The CI-manager client: one connection to the service "halvo.CiManager".
#pragma once

#include <clientframework/Interface.h>
#include <utils/Mutex.h>
#include <utils/RefBase.h>

#include "middleware/Lookup.h"

#include <cstdint>

enum E_CARD_STATE { EN_NO_MODULE = 0, EN_MODULE_INITIALIZING = 1, EN_MODULE_READY = 2, EN_MODULE_RESET = 3 };

#define CIMANAGER_METHODS(M, X)                                                   \
    M(X, 1, CIMANAGER_DISCONNECT, disconnect, (void), (), (), , SYNC, OWN)        \
    M(X, 2, CIMANAGER_GET_CARD_STATE, getCardState, (int32_t), (), (), EN_NO_MODULE, SYNC, FORWARD)

CF_DECLARE_SHAPES(CiManager, CIMANAGER_METHODS)

namespace android {

CF_DECLARE_INTERFACE(CiManager, CIMANAGER_METHODS)
CF_DECLARE_DEFAULTS(CiManager, CIMANAGER_METHODS)

class CiManager : public virtual RefBase {
public:
    // Null when the service is not registered (one look, no waiting). A connection lost with
    // its service is looked up again at the next call.
    static sp<CiManager> connect();
    // An E_CARD_STATE; EN_NO_MODULE without a connection (none to be made).
    int32_t getCardState();
    void disconnect();

private:
    explicit CiManager(const sp<middleware::ServiceConnection<ICiManager>>& c);
    sp<middleware::ServiceConnection<ICiManager>> mConnection;
};

}  // namespace android
