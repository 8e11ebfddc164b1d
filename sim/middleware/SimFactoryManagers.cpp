#include "SimFactoryManagers.h"

#include <cutils/properties.h>

#include <cstdlib>

namespace sim {

void SimFactoryManager::onCall(uint32_t code, const char* name, const std::string& arguments) {
    mJournal.add("factory", code, name, arguments);
}

int32_t SimCiManager::getCardState() {
    char v[PROPERTY_VALUE_MAX] = {};
    property_get("zelk.sim.ciCardState", v, "0");
    return static_cast<int32_t>(std::strtol(v, nullptr, 10));
}

void SimCiManager::onCall(uint32_t code, const char* name, const std::string& arguments) {
    mJournal.add("ci", code, name, arguments);
}

}  // namespace sim
