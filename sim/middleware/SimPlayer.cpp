#include "SimPlayer.h"

#include <cstring>

using android::Parcel;
using android::sp;
using android::String8;

namespace sim {

namespace {

constexpr int32_t kDtvSource = 28;
constexpr int32_t kLastCountry = 85;

class SimPlayerConnection : public android::PlayerImplDefaults {
public:
    SimPlayerConnection(SimPlayerService& service, const sp<android::IPlayerImplClient>& client)
        : mService(service), mTv(service.tv()), mClient(client) {}

    void disconnect() override {
        sp<android::IPlayerImplClient> gone;
        {
            std::lock_guard<std::mutex> l(mClientLock);
            gone = mClient;
            mClient.clear();
        }
        mService.events().remove(gone);
    }

    // Country and routes.
    bool setCountry(int32_t c) override { return mService.setCountry(c); }
    void getCountryCode(String8& code) override { code = String8(mService.country() == 25 ? "DEU" : "GBR"); }
    void getLanguageCode(String8& code) override { code = String8("eng"); }
    bool switchDtvRoute(short slot) override { return route(slot); }
    void setDtvRoute(short slot) override { route(slot); }
    int getDtvRouteCount() override {
        std::lock_guard<std::mutex> l(mTv.lock);
        int n = 0;
        for (int16_t r : mTv.routes) n += r != 0 ? 1 : 0;
        return n;
    }

    // The current programme.
    bool isSignalStable() override {
        Programme p;
        return mTv.programmes.current(&p) && p.signal;
    }
    bool playCurrentProgram() override {
        Programme p;
        if (source() != kDtvSource || !mTv.programmes.current(&p) || p.kind != Kind::DTV) return false;
        mService.programmeSelected(p);
        return true;
    }
    int getSignalStatus() override { return isSignalStable() ? 1 : 0; }
    void getCurrentSignalInformation(ProgramSignalInfo& info) override {
        Programme p;
        const bool on = mTv.programmes.current(&p) && p.signal;
        info.rfNumber = static_cast<int16_t>(on ? 21 + (p.frequency - 474000) / 8000 : 0);
        info.modulationMode = 64;
        info.amMode = 0;
        info.quality = on ? 90 : 0;
        info.strength = on ? 80 : 0;
        info.symbolRate = 6875;
        info.networkName = String8("Sim Network");
    }
    void getRfInfo(int, int rfChNo, RfInfo& info) override {
        info.rfPhyNum = static_cast<int16_t>(rfChNo);
        info.frequency = 474000 + 8000 * (rfChNo - 21);
        info.isVHF = rfChNo < 21;
        info.rfName = String8(("CH" + std::to_string(rfChNo)).c_str());
    }
    void getCurrentMuxInfo(DvbMuxInfo& m) override {
        Programme p;
        mTv.programmes.current(&p);
        m.u16TransportStream_ID = 1;
        m.u16OriginalNetwork_ID = 0x2114;
        m.u16Network_ID = 0x3001;
        m.u32Frequency = static_cast<uint32_t>(p.frequency);
        m.u32SymbRate = 6875;
        m.u8ModulationMode = 3;
        m.u8Bandwidth = 8;
    }

    // Fixed pictures of a working set.
    void getVideoInfo(VideoInfo& v) override {
        v.u16HResolution = 1920;
        v.u16VResolution = 1080;
        v.u32FrameRate = 50;
        v.enScanType = 1;
        v.u8ModeIndex = 0;
    }
    void getAspectRatio(VideoArcInfo& a) override { a.enARCType = 1; }
    void getAudioInfo(DtvAudioInfo& a) override {
        a.audLangNum = 2;
        const char* langs[2] = {"eng", "deu"};
        for (int k = 0; k < 2; ++k) {
            AudioInfo& e = a.audInfo[k];
            e.audPid = 0x101 + k;
            e.audType = 1;
            std::memcpy(e.isoLangInfo.isoLangInfo, langs[k], 3);
            e.isoLangInfo.u8IsValid = true;
        }
    }
    bool getDTVDemodVersion(Dtv_Demod_Type, Dtv_Demod_Version* v) override {
        std::memcpy(v->name, "SIMD", 4);
        v->version[0] = 1;
        return true;
    }
    // The pass-through operations succeed and answer nothing of their own.
    bool getEWSInfo(const Parcel&, Parcel*) override { return true; }
    android::status_t getRrtInformation(const Parcel&, Parcel*) override { return android::NO_ERROR; }
    android::status_t getVChipRatingInfo(const Parcel&, Parcel*) override { return android::NO_ERROR; }
    int32_t getHdmiColorFormat() override { return 0; }
    uint16_t getAntennaType() override { return 0; }
    int16_t getHdmiEdidVersionBySource(uint32_t) override { return 2; }

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        mService.journal().add("player", code, name, arguments);
    }

private:
    int32_t source() {
        std::lock_guard<std::mutex> l(mTv.lock);
        return mTv.inputSource;
    }
    // A slot that holds a route becomes the TV's current one.
    bool route(short slot) {
        std::lock_guard<std::mutex> l(mTv.lock);
        if (slot < 0 || slot > 3 || mTv.routes[slot] == 0) return false;
        mTv.dtvRoute = slot;
        return true;
    }

    SimPlayerService& mService;
    TvState& mTv;
    std::mutex mClientLock;
    sp<android::IPlayerImplClient> mClient;
};

}  // namespace

SimPlayerService::SimPlayerService(Journal& journal, TvState& tv) : mJournal(journal), mTv(tv) {}

sp<android::IPlayerImpl> SimPlayerService::connect(const sp<android::IPlayerImplClient>& client) {
    mJournal.add("player", CONNECT, "connect", client != nullptr ? "client" : "null");
    mEvents.add(client);
    return new SimPlayerConnection(*this, client);
}

int32_t SimPlayerService::country() {
    std::lock_guard<std::mutex> l(mMutex);
    return mCountry;
}

bool SimPlayerService::setCountry(int32_t c) {
    if (c < 0 || c > kLastCountry) return false;
    std::lock_guard<std::mutex> l(mMutex);
    mCountry = c;
    return true;
}

void SimPlayerService::atvStep(int32_t percent, int32_t frequency) {
    stAtvEventScan step;
    step.u8Percent = static_cast<int8_t>(percent);
    step.u32FrequencyKHz = frequency;
    step.u16ScannedChannelNum = static_cast<int16_t>(mTv.programmes.count(1));
    step.u16CurScannedChannel = step.u16ScannedChannelNum;
    step.bIsScaningEnable = percent < 100;
    mEvents.postAll([step](android::IPlayerImplClient& c) {
        Parcel data;
        data.writeInterfaceToken(android::IPlayerImplClient::descriptor);
        clientframework::put(data, step);
        c.PostEvent_AtvAutoTuning(0, 0, data);
    });
}

void SimPlayerService::dtvStep(int32_t status, int32_t percent) {
    stDtvEventScan step;
    step.enScanStatus = static_cast<uint32_t>(status);
    step.u8ScanPercentageNum = static_cast<uint8_t>(percent);
    step.u16DTVSrvCount = static_cast<uint16_t>(mTv.programmes.count(2));
    step.u16SignalQuality = 90;
    step.u16SignalStrength = 80;
    mEvents.postAll([step](android::IPlayerImplClient& c) {
        Parcel data;
        data.writeInterfaceToken(android::IPlayerImplClient::descriptor);
        clientframework::put(data, step);
        c.PostEvent_DtvAutoTuning(0, 0, data);
    });
}

void SimPlayerService::programmeSelected(const Programme& p) {
    const int32_t number = p.number;
    const int32_t kind = static_cast<int32_t>(p.kind);
    if (p.signal) {
        mEvents.postAll([=](android::IPlayerImplClient& c) { c.PostEvent_SignalLock(number, kind); });
    } else {
        mEvents.postAll([=](android::IPlayerImplClient& c) { c.PostEvent_SignalUnlock(number, kind); });
    }
}

}  // namespace sim
