// The simulated scan-manager service: scans of the shared TV's programme database.
#pragma once

#include <scanmanager/IScanManagerImplService.h>
#include <scanmanager/ScanManagerImplDefaults.h>

#include <atomic>
#include <memory>

#include "ClientEvents.h"
#include "Journal.h"
#include "ScanProgress.h"
#include "ScanRunner.h"
#include "TvState.h"

namespace sim {

class SimScanService : public android::BnScanManagerImplService {
public:
    // Each step of a scan goes to `progress` (none: nowhere) and, as an event, to every client.
    SimScanService(Journal& journal, TvState& tv, int stepMs, ScanProgress* progress);
    android::sp<android::IScanManagerImpl> connect(const android::sp<android::IScanManagerImplClient>& client) override;

    Journal& journal() { return mJournal; }
    TvState& tv() { return mTv; }
    ScanRunner& runner() { return *mRunner; }
    ClientEvents<android::IScanManagerImplClient>& events() { return mEvents; }
    std::atomic<bool> smartScanMode{false};

private:
    Journal& mJournal;
    TvState& mTv;
    ClientEvents<android::IScanManagerImplClient> mEvents;  // outlives the runner, which posts to it
    std::unique_ptr<ScanRunner> mRunner;
};

}  // namespace sim
