// The simulated player service: one connection per client over the shared TV. It is where
// scans report their progress (each step becomes a tuning event to every connected player
// client), and it tells every player client when a programme is selected.
#pragma once

#include <playerimpl/IPlayerImplClient.h>
#include <playerimpl/IPlayerImplService.h>
#include <playerimpl/PlayerImplDefaults.h>

#include <mutex>

#include "ClientEvents.h"
#include "Journal.h"
#include "Programmes.h"
#include "ScanProgress.h"
#include "TvState.h"

namespace sim {

class SimPlayerService : public android::BnPlayerImplService, public ScanProgress {
public:
    SimPlayerService(Journal& journal, TvState& tv);
    android::sp<android::IPlayerImpl> connect(const android::sp<android::IPlayerImplClient>& client) override;

    // Event 3 (stAtvEventScan) and event 5 (stDtvEventScan) to every connected client.
    void atvStep(int32_t percent, int32_t frequency) override;
    void dtvStep(int32_t status, int32_t percent) override;
    // A programme became the current one: event 7 when it has signal, 8 when not (ext1 its
    // number, ext2 its kind).
    void programmeSelected(const Programme& p);

    ClientEvents<android::IPlayerImplClient>& events() { return mEvents; }
    Journal& journal() { return mJournal; }
    TvState& tv() { return mTv; }
    int32_t country();
    bool setCountry(int32_t country);

private:
    Journal& mJournal;
    TvState& mTv;
    std::mutex mMutex;
    int32_t mCountry = 0;
    ClientEvents<android::IPlayerImplClient> mEvents;  // last: its senders stop first
};

}  // namespace sim
