// Host-only helpers around the property store, for getprop and the simulated init.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hostprops {

// The folder holding one file per property.
std::string storeDir();
// The journal to which ctl.start / ctl.stop requests are appended, one "name=value" line each.
std::string controlJournal();
// Every stored property, sorted by name.
std::vector<std::pair<std::string, std::string>> list();

}  // namespace hostprops
