// The simulated factory manager ("halvo.FactoryManager") and CI manager ("halvo.CiManager"):
// they journal what they are asked. The CI card state is the property "zelk.sim.ciCardState"
// (default 0, no module), read at each call so that a test can change it on a running board.
#pragma once

#include <middleware/CiManager.h>
#include <middleware/FactoryManager.h>

#include "JournalledManager.h"

namespace sim {

class SimFactoryManager : public JournalledManager<android::FactoryManagerDefaults> {
public:
    explicit SimFactoryManager(Journal& journal) : JournalledManager(journal, "factory") {}
    int32_t zelk_PreSaveFactoryAtvProgramTable() override { return 0; }
    int32_t zelk_SaveFactoryAtvProgram(FactoryAtvData, android::String8) override { return 0; }
    int32_t zelk_PreSaveFactoryDtvProgramTable(int16_t) override { return 0; }
    int32_t zelk_SaveFactoryDtvProgram(FactoryDtvData, android::String8) override { return 0; }
};

class SimCiManager : public JournalledManager<android::CiManagerDefaults> {
public:
    explicit SimCiManager(Journal& journal) : JournalledManager(journal, "ci") {}
    int32_t getCardState() override;
};

}  // namespace sim
