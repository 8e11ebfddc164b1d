// The simulated channel-manager service: the shared TV's programme database.
#pragma once

#include <channelmanager/ChannelManagerDefaults.h>
#include <channelmanager/IChannelManagerService.h>

#include "Journal.h"
#include "TvState.h"

namespace sim {

class SimChannelService : public android::BnChannelManagerService {
public:
    SimChannelService(Journal& journal, TvState& tv) : mJournal(journal), mTv(tv) {}
    android::sp<android::IChannelManager> connect(const android::sp<android::IChannelManagerClient>& client) override;

    Journal& journal() { return mJournal; }
    TvState& tv() { return mTv; }

private:
    Journal& mJournal;
    TvState& mTv;
};

}  // namespace sim
