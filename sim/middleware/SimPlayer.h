// The simulated player service: one connection per client over the shared TV. It is where
// scans report their progress (each step becomes a tuning event to every connected player
// client), and it tells every player client when a programme is selected.
#pragma once

#include <playerimpl/IPlayerImplClient.h>
#include <playerimpl/IPlayerImplService.h>
#include <playerimpl/PlayerImplDefaults.h>

#include <map>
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
    void dtvStep(int32_t status, int32_t percent, int32_t frequency) override;
    // A programme became the current one: event 7 when it has signal, 8 when not (ext1 its
    // number, ext2 its kind).
    void programmeSelected(const Programme& p);

    ClientEvents<android::IPlayerImplClient>& events() { return mEvents; }
    Journal& journal() { return mJournal; }
    TvState& tv() { return mTv; }
    int32_t country();
    bool setCountry(int32_t country);

    // The settings a client sets and reads back, shared by every connection.
    struct Settings {
        uint8_t ccMode = 0;
        uint16_t antennaType = 0;
        uint32_t userLocationCode = 0;
        int32_t chinaDvbcRegion = 0;
        bool aft = true;
        bool teletext = false;
        bool ginga = false;
        bool hbbtv = false;
        int32_t satellite = 0;
        int32_t transponder = 0;
        std::map<uint32_t, uint32_t> edidBySource;
        std::map<uint32_t, int32_t> eventStatus;
    };
    // `change` runs on the settings under the service's lock; returns what it returns.
    template <class F>
    auto settings(F&& change) {
        std::lock_guard<std::mutex> l(mMutex);
        return change(mSettings);
    }

private:
    Journal& mJournal;
    TvState& mTv;
    std::mutex mMutex;
    int32_t mCountry = 0;
    Settings mSettings;
    ClientEvents<android::IPlayerImplClient> mEvents;  // last: its senders stop first
};

}  // namespace sim
