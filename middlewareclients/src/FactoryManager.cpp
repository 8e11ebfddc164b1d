#include "middleware/FactoryManager.h"

namespace android {

CF_IMPLEMENT_INTERFACE(FactoryManager, "halvo.IFactoryManager", FACTORYMANAGER_METHODS)

FactoryManager::FactoryManager(const sp<middleware::ServiceConnection<IFactoryManager>>& c) : mConnection(c) {}

sp<FactoryManager> FactoryManager::connect() {
    sp<middleware::ServiceConnection<IFactoryManager>> c =
        new middleware::ServiceConnection<IFactoryManager>("halvo.FactoryManager");
    return c->open() ? new FactoryManager(c) : nullptr;
}

int32_t FactoryManager::zelk_PreSaveFactoryAtvProgramTable() {
    return mConnection->call<int32_t>(-1, [](IFactoryManager& c) { return c.zelk_PreSaveFactoryAtvProgramTable(); });
}

int32_t FactoryManager::zelk_SaveFactoryAtvProgram(FactoryAtvData data, String8 name) {
    return mConnection->call<int32_t>(-1, [&](IFactoryManager& c) { return c.zelk_SaveFactoryAtvProgram(data, name); });
}

int32_t FactoryManager::zelk_PreSaveFactoryDtvProgramTable(int16_t mode) {
    return mConnection->call<int32_t>(-1,
                                      [&](IFactoryManager& c) { return c.zelk_PreSaveFactoryDtvProgramTable(mode); });
}

int32_t FactoryManager::zelk_SaveFactoryDtvProgram(FactoryDtvData data, String8 name) {
    return mConnection->call<int32_t>(-1, [&](IFactoryManager& c) { return c.zelk_SaveFactoryDtvProgram(data, name); });
}

void FactoryManager::disconnect() {
    sp<IFactoryManager> c = mConnection->close();
    if (c != nullptr) c->disconnect();
}

}  // namespace android
