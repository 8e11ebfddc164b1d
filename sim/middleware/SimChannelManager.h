// The simulated channel-manager service: the shared TV's programme database.
#pragma once

#include <channelmanager/ChannelManagerDefaults.h>
#include <channelmanager/IChannelManagerService.h>

#include "ClientEvents.h"
#include "Journal.h"
#include "TvState.h"

namespace sim {

class SimChannelService : public android::BnChannelManagerService {
public:
    SimChannelService(Journal& journal, TvState& tv) : mJournal(journal), mTv(tv) {}
    android::sp<android::IChannelManager> connect(const android::sp<android::IChannelManagerClient>& client) override;

    Journal& journal() { return mJournal; }
    TvState& tv() { return mTv; }
    ClientEvents<android::IChannelManagerClient>& events() { return mEvents; }

    // The event every client hears when a call makes a programme current:
    // PostEvent_Template(kProgrammeChanged, its number, its service type: 0 ATV, 1 DTV).
    static constexpr int32_t kProgrammeChanged = 1;

private:
    Journal& mJournal;
    TvState& mTv;
    ClientEvents<android::IChannelManagerClient> mEvents;
};

}  // namespace sim
