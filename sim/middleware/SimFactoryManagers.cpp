/*
 * Answers the CI card state by parsing a system property; text without a number gives 0.
 */
#include "SimFactoryManagers.h"

#include <cutils/properties.h>

#include <cstdlib>

namespace sim {

int32_t SimCiManager::getCardState() {
    char v[PROPERTY_VALUE_MAX] = {};
    property_get("zelk.sim.ciCardState", v, "0");
    return static_cast<int32_t>(std::strtol(v, nullptr, 10));
}

}  // namespace sim
