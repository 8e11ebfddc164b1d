// The tests' list of ITvManager methods, from the interface table.
#pragma once

#include <clientframework/testing/Catalogue.h>
#include <tvmanager/ITvManager.h>
#include <tvmanager/TvManager.h>

namespace catalogue {

inline const auto& all() {
    static const auto entries = CF_STATIC_CATALOGUE(android::TvManager, TvManager, TVMANAGER_METHODS);
    return entries;
}

}  // namespace catalogue
