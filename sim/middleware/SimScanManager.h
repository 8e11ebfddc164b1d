// The simulated scan-manager service: scans of the shared TV's programme database.
#pragma once

#include <scanmanager/IScanManagerImplService.h>
#include <scanmanager/ScanManagerImplDefaults.h>

#include <atomic>
#include <functional>
#include <memory>

#include "Journal.h"
#include "ScanRunner.h"
#include "SimTvManager.h"

namespace sim {

class SimScanService : public android::BnScanManagerImplService {
public:
    SimScanService(Journal& journal, TvState& tv, int stepMs, std::function<void(const ScanStep&)> progress);
    android::sp<android::IScanManagerImpl> connect(const android::sp<android::IScanManagerImplClient>& client) override;

    Journal& journal() { return mJournal; }
    TvState& tv() { return mTv; }
    ScanRunner& runner() { return *mRunner; }
    std::atomic<bool> smartScanMode{false};

private:
    Journal& mJournal;
    TvState& mTv;
    std::unique_ptr<ScanRunner> mRunner;
};

}  // namespace sim
