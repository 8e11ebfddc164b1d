// Where a running scan reports its steps: the scan service drives it, the player service
// implements it (and turns each step into its clients' tuning events).
#pragma once

#include <cstdint>

namespace sim {

class ScanProgress {
public:
    virtual ~ScanProgress() = default;
    // One step of an ATV scan: percent done, frequency reached (kHz).
    virtual void atvStep(int32_t percent, int32_t frequency) = 0;
    // One step of a DTV scan: its status, percent done, frequency being scanned (kHz).
    virtual void dtvStep(int32_t status, int32_t percent, int32_t frequency) = 0;
};

}  // namespace sim
