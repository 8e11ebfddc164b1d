// The simulated TV-manager service: one in-memory TV shared by every client's connection.
#pragma once

#include <tvmanager/ITvManagerClient.h>
#include <tvmanager/ITvManagerService.h>
#include <tvmanager/TvManagerDefaults.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Journal.h"
#include "Programmes.h"

namespace sim {

// Sends events to clients from a thread of its own, after the call that caused them returned.
class EventSender {
public:
    EventSender();
    ~EventSender();
    void post(const android::sp<android::ITvManagerClient>& client, uint32_t code, int32_t nEvt,
              int32_t ext1, int32_t ext2);

private:
    struct Event {
        android::sp<android::ITvManagerClient> client;
        uint32_t code;
        int32_t nEvt, ext1, ext2;
    };
    void run();
    std::mutex mMutex;
    std::condition_variable mCond;
    std::deque<Event> mQueue;
    bool mStop = false;
    std::thread mThread;
};

// The TV all connections share.
struct TvState {
    std::mutex lock;
    int32_t inputSource = 28;  // DTV
    int32_t subSource = 37;    // none
    int32_t dtvRoute = 0;
    int16_t routes[4] = {1, 2, 3, 0};  // DVB-T, DVB-C, DVB-S, none
    int32_t language = 0;
    int16_t defaultDisplay = 0;
    bool videoMute = false;
    bool debugMode = false;
    bool storeMode = false;
    bool powerOnLogo = true;
    bool powerOnMusic = true;
    int32_t logoMode = 0;
    int32_t musicMode = 0;
    int32_t edidVersion = 1;
    std::map<int32_t, int32_t> edidBySource;
    std::map<uint32_t, bool> sourceLocks;
    std::map<int32_t, int32_t> gpio;
    std::map<std::string, std::string> environment;
    std::map<std::string, std::string> customerIni, panelIni;
    std::vector<uint8_t> spiFlash = std::vector<uint8_t>(1 << 20, 0xFF);
    std::vector<uint8_t> flash = std::vector<uint8_t>(1 << 20, 0xFF);
    std::vector<uint8_t> eeprom = std::vector<uint8_t>(1 << 16, 0xFF);
    Programmes programmes;  // has its own lock: taken without `lock`
};

class SimTvManager;

class SimTvService : public android::BnTvManagerService {
public:
    explicit SimTvService(Journal& journal);
    android::sp<android::ITvManager> connect(const android::sp<android::ITvManagerClient>& client) override;
    // Every connected client that is still there.
    std::vector<android::sp<android::ITvManagerClient>> clients();
    EventSender& events() { return mEvents; }
    TvState& tv() { return mTv; }
    Journal& journal() { return mJournal; }

private:
    // The clients still there; the others are dropped from mClients. mMutex is held.
    std::vector<android::sp<android::ITvManagerClient>> aliveLocked();

    Journal& mJournal;
    TvState mTv;
    EventSender mEvents;
    std::mutex mMutex;
    std::vector<android::wp<android::ITvManagerClient>> mClients;
};

}  // namespace sim
