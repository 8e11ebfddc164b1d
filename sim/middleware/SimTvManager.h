// The simulated TV-manager service: one in-memory TV shared by every client's connection.
#pragma once

#include <tvmanager/ITvManagerClient.h>
#include <tvmanager/ITvManagerService.h>
#include <tvmanager/TvManagerDefaults.h>

#include <mutex>
#include <vector>

#include "ClientEvents.h"
#include "Journal.h"
#include "TvState.h"

namespace sim {

class SimTvManager;

// Owns the broadcast list its connections post to, but neither the journal nor the TV.
class SimTvService : public android::BnTvManagerService {
public:
    // Both arguments are kept by reference, so the caller must keep them alive longer than the
    // service.
    SimTvService(Journal& journal, TvState& tv);
    android::sp<android::ITvManager> connect(const android::sp<android::ITvManagerClient>& client) override;
    // Lets connections remove their client and post events.
    ClientEvents<android::ITvManagerClient>& events() { return mEvents; }
    TvState& tv() { return mTv; }
    Journal& journal() { return mJournal; }

private:
    Journal& mJournal;
    TvState& mTv;
    ClientEvents<android::ITvManagerClient> mEvents;
};

}  // namespace sim
