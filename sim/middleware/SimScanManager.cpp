/*
 * Lets clients start, pause and stop scans on one runner shared by all connections, and look up or
 * rename ATV programmes. A connection only forwards requests; progress comes back separately, as
 * the runner calls the service for each step. The service passes that step to the optional
 * progress receiver and posts it to every registered scan client, whoever started the scan.
 */
#include "SimScanManager.h"

#include <mutex>

using android::Parcel;
using android::sp;
using android::String8;

namespace sim {

namespace {

// Holds no scan state of its own, so a scan started through one connection can be paused or
// stopped through another. It refers to the service and its database by plain reference, and both
// must outlive it.
class SimScanConnection : public android::ScanManagerImplDefaults {
public:
    SimScanConnection(SimScanService& service, const sp<android::IScanManagerImplClient>& client)
        : mService(service), mDb(service.tv().programmes), mClient(client) {}

    // The client leaves the service's broadcast list: no scan event reaches it after this.
    void disconnect() override {
        // The pointer is moved out under mClientLock, and the event list is called only after that
        // lock is released.
        sp<android::IScanManagerImplClient> gone;
        {
            std::lock_guard<std::mutex> l(mClientLock);
            gone = mClient;
            mClient.clear();
        }
        mService.events().remove(gone);
    }

    bool getSmartScanMode() override { return mService.smartScanMode; }
    void setSmartScanMode(bool on) override { mService.smartScanMode = on; }
    bool isScanning() override { return runner().scanning(); }
    bool UpdateSameProgram(bool) override { return true; }

    // ATV tuning.
    bool setAutoTuningStart(int32_t, int32_t, int32_t, int32_t) override { return runner().start(Kind::ATV); }
    // False when no such scan runs (none, or one of the other kind).
    bool setAutoTuningEnd() override { return runner().stop(Kind::ATV); }
    // Pausing names no kind, unlike stopping: these two make the same runner calls as pauseScan
    // and resumeScan.
    bool setAutoTuningPause() override { return runner().pause(true); }
    bool setAutoTuningResume() override { return runner().pause(false); }
    bool setManualTuningStart(int32_t, int32_t, int32_t) override { return true; }
    int32_t getCurrentFrequency() override {
        // During a scan the runner's frequency wins; otherwise it is the current programme's, of
        // either kind, or 0 when there is none.
        if (runner().scanning()) return runner().frequency();
        Programme p;
        return mDb.current(&p) ? p.frequency : 0;
    }
    bool setAtvProgramInfo(int32_t, int32_t, int32_t) override { return true; }
    void getAtvStationName(int32_t programNo, String8& name) override {
        Programme p;
        // An unknown number gives an empty name, so the caller's old text never remains.
        name = mDb.byNumber(Kind::ATV, programNo, &p) ? String8(p.name.c_str()) : String8();
    }
    bool setAtvStationName(int32_t programNo, String8& name) override {
        return mDb.rename(Kind::ATV, programNo, std::string(name.string(), name.size()));
    }
    bool setProgramControl(int32_t, int32_t, int32_t) override { return true; }
    void getAtvProgramMiscInfo(int32_t programNo, AtvProgramData& data) override {
        Programme p;
        // An unknown number leaves the caller's data exactly as it was passed in, and no error is
        // returned.
        if (!mDb.byNumber(Kind::ATV, programNo, &p)) return;
        data.name = String8(p.name.c_str());
        data.pll = p.frequency;
        data.sort = static_cast<int16_t>(programNo);
        data.misc.u8ChannelNumber = static_cast<int16_t>(programNo);
        data.misc.bIsAutoColorSystem = true;
        data.misc.isAutoFrequencyTuning = true;
    }
    bool setAtvProgramMiscInfo(int32_t programNo, AtvProgramData&) override {
        Programme p;
        // Answers whether the ATV programme exists; the data passed in is not read.
        return mDb.byNumber(Kind::ATV, programNo, &p);
    }
    bool setNtscAntenna(int32_t) override { return true; }
    bool connectDatabase(int32_t) override { return true; }

    // DTV scans.
    void getRegionNetworks(DtvNetworkRegionInfo& info) override {
        // The count must match the entries filled below.
        info.networkRegionsCount = 2;
        info.dtvNetworkRegion[0].NetworkName = String8("SimNet North");
        info.dtvNetworkRegion[0].NetworkID = 1;
        info.dtvNetworkRegion[1].NetworkName = String8("SimNet South");
        info.dtvNetworkRegion[1].NetworkID = 2;
    }
    bool pauseScan() override { return runner().pause(true); }
    bool resumeScan() override { return runner().pause(false); }
    bool setBandwidth(int32_t) override { return true; }
    // The result of start() is dropped because this call returns nothing; the other DTV starts
    // hand it back. All of them start the same scan, whatever type was asked for.
    void startAutoScan() override { runner().start(Kind::DTV); }
    bool startAutoUpdateScanWithType(int32_t) override { return runner().start(Kind::DTV); }
    bool startFullScan() override { return runner().start(Kind::DTV); }
    bool startBlindScan() override { return runner().start(Kind::DTV); }
    bool startManualScan() override { return runner().start(Kind::DTV); }
    bool startQuickScan() override { return runner().start(Kind::DTV); }
    bool stopScan() override { return runner().stop(Kind::DTV); }
    // The region replies say "no regions": one int32 0.
    android::status_t _getRegionInfo(const Parcel&, Parcel* reply) override { return reply->writeInt32(0); }
    android::status_t _getRegionChannellistInfo(const Parcel&, Parcel* reply) override { return reply->writeInt32(0); }
    int32_t getDefaultHomingChannelFrequency() override { return 474000; }
    int32_t getDefaultNetworkId() override { return 1; }
    bool setScanParam(int16_t, int32_t, int32_t, int32_t, int16_t, bool) override { return true; }
    int32_t getFirstFrequency() override { return 474000; }
    bool resolveConflictLcn() override { return true; }
    bool setRegion(String8, int16_t, int16_t, int16_t) override { return true; }
    bool setRegionalChannelListID(int8_t) override { return true; }
    bool setDvbsScanParam(const Parcel&, Parcel*) override { return true; }

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        mService.journal().add("scan", code, name, arguments);
    }

private:
    ScanRunner& runner() { return mService.runner(); }

    SimScanService& mService;
    Programmes& mDb;
    std::mutex mClientLock;
    sp<android::IScanManagerImplClient> mClient;
};

}  // namespace

namespace {
// The scan states a step reports: under way, then ended.
constexpr int32_t kScanInProgress = 1;
// Sent once, for the step marked last, whether the scan was completed or stopped.
constexpr int32_t kScanEnd = 8;

// The states of one step, in order: a scan that ran to its end reports its 100 % step as under
// way, then the end; a stopped one only the end.
template <class To>
void states(const ScanStep& step, To&& to) {
    // A step at 40 % gives state 1, a last step at 100 % gives 1 and then 8, and a scan stopped at
    // 40 % gives only 8.
    if (!step.last || step.percent == 100) to(kScanInProgress);
    if (step.last) to(kScanEnd);
}
}  // namespace

// Gives the runner a callback that fans each step out. `progress` is not owned and must stay valid
// while the runner can report steps. For a last DTV step at 100 %, the receiver and the clients
// get state 1, then both get state 8; for a last ATV step the receiver is called once, but the
// clients still get both states.
SimScanService::SimScanService(Journal& journal, TvState& tv, int stepMs, ScanProgress* progress)
    : mJournal(journal), mTv(tv), mRunner(new ScanRunner(tv.programmes, stepMs, [this, progress](const ScanStep& step) {
          // The player's clients hear an ATV step once, as its tuning record; a DTV step with
          // each of its states.
          if (progress != nullptr && step.kind == Kind::ATV) progress->atvStep(step.percent, step.frequency);
          states(step, [&](int32_t state) {
              if (progress != nullptr && step.kind == Kind::DTV) progress->dtvStep(state, step.percent, step.frequency);
              // The scan's own clients: PostEvent_Template(state, percent, frequency in kHz).
              const int32_t percent = step.percent, frequency = step.frequency;
              // Captures three integers by value, so a posted event keeps no reference to the
              // step.
              mEvents.postAll([=](android::IScanManagerImplClient& c) { c.PostEvent_Template(state, percent, frequency); });
          });
      })) {}

// The client is registered before its connection is made, so steps of a scan already running may
// reach it at once.
sp<android::IScanManagerImpl> SimScanService::connect(const sp<android::IScanManagerImplClient>& client) {
    mJournal.add("scan", CONNECT, "connect", client != nullptr ? "client" : "null");
    mEvents.add(client);
    return new SimScanConnection(*this, client);
}

}  // namespace sim
