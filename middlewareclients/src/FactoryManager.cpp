#include "middleware/FactoryManager.h"

#include "middleware/Lookup.h"

namespace android {

CF_IMPLEMENT_INTERFACE(FactoryManager, "halvo.IFactoryManager", FACTORYMANAGER_METHODS)

FactoryManager::FactoryManager(const sp<IFactoryManager>& c) : mConnection(c) {}

sp<FactoryManager> FactoryManager::connect() {
    sp<IFactoryManager> c = middleware::lookUp<IFactoryManager>("halvo.FactoryManager");
    return c != nullptr ? new FactoryManager(c) : nullptr;
}

int32_t FactoryManager::zelk_PreSaveFactoryAtvProgramTable() {
    sp<IFactoryManager> c = clientframework::copyUnder(mLock, mConnection);
    return c != nullptr ? c->zelk_PreSaveFactoryAtvProgramTable() : -1;
}

int32_t FactoryManager::zelk_SaveFactoryAtvProgram(FactoryAtvData data, String8 name) {
    sp<IFactoryManager> c = clientframework::copyUnder(mLock, mConnection);
    return c != nullptr ? c->zelk_SaveFactoryAtvProgram(data, name) : -1;
}

int32_t FactoryManager::zelk_PreSaveFactoryDtvProgramTable(int16_t mode) {
    sp<IFactoryManager> c = clientframework::copyUnder(mLock, mConnection);
    return c != nullptr ? c->zelk_PreSaveFactoryDtvProgramTable(mode) : -1;
}

int32_t FactoryManager::zelk_SaveFactoryDtvProgram(FactoryDtvData data, String8 name) {
    sp<IFactoryManager> c = clientframework::copyUnder(mLock, mConnection);
    return c != nullptr ? c->zelk_SaveFactoryDtvProgram(data, name) : -1;
}

void FactoryManager::disconnect() { middleware::dropUnder(mLock, mConnection); }

}  // namespace android
