// The simulated player service: one connection per client over the shared TV; it turns scan
// progress into player events and tells every player client when a programme is selected.
#pragma once

#include <playerimpl/IPlayerImplClient.h>
#include <playerimpl/IPlayerImplService.h>
#include <playerimpl/PlayerImplDefaults.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Journal.h"
#include "Programmes.h"
#include "SimTvManager.h"

namespace sim {

class SimPlayerService : public android::BnPlayerImplService {
public:
    SimPlayerService(Journal& journal, TvState& tv);
    ~SimPlayerService() override;
    android::sp<android::IPlayerImpl> connect(const android::sp<android::IPlayerImplClient>& client) override;

    // Scan progress, sent as events 3 and 5 to every connected client.
    void atvProgress(const stAtvEventScan& step);
    void dtvProgress(const stDtvEventScan& step);
    // A programme became the current one: event 7 when it has signal, 8 when not.
    void programmeSelected(const Programme& p);

    // A client that disconnected gets no more events.
    void forget(const android::sp<android::IPlayerImplClient>& client);

    Journal& journal() { return mJournal; }
    TvState& tv() { return mTv; }
    int32_t country() const;
    bool setCountry(int32_t country);

private:
    using Send = std::function<void(android::IPlayerImplClient&)>;
    // Queued for a thread of its own, so an event never runs inside the call that caused it.
    void toAll(Send send);
    void run();
    std::vector<android::sp<android::IPlayerImplClient>> alive();

    Journal& mJournal;
    TvState& mTv;
    mutable std::mutex mMutex;
    std::vector<android::wp<android::IPlayerImplClient>> mClients;
    int32_t mCountry = 0;
    std::condition_variable mCond;
    std::deque<std::pair<std::vector<android::sp<android::IPlayerImplClient>>, Send>> mQueue;
    bool mStop = false;
    std::thread mThread;
};

}  // namespace sim
