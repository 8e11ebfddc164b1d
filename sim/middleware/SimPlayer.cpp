/*
 * Serves player clients from state they share: the TV's programmes and routes, plus a country and
 * settings held by the service. connect() registers the client for events and returns a connection
 * object, whose calls read or change that shared state, so what one client sets another reads.
 * Events go the other way: scan steps and programme selections enter the service and are posted to
 * every registered client until it disconnects. Many answers about signal, video and audio are
 * fixed values.
 */
#include "SimPlayer.h"

#include <cstring>

using android::Parcel;
using android::sp;
using android::String8;

namespace sim {

namespace {

// The input source that must be selected before playCurrentProgram agrees to play.
constexpr int32_t kDtvSource = 28;
// Highest valid country number, used both to size the code table and to check setCountry, so it
// must grow with the table.
constexpr int32_t kLastCountry = 85;

// The country's ISO 3166 code, by the agent's country numbers (EN_AT_MEMBER_COUNTRY).
const char* countryCode(int32_t country) {
    // The position is the country number: 0 gives AUS, 9 DEU, 25 GBR and 85 ZZZ. Inserting a code
    // in the middle would shift every later country.
    static const char* const kCodes[kLastCountry + 1] = {
        "AUS", "AUT", "BEL", "BGR", "HRV", "CZE", "DNK", "FIN", "FRA", "DEU", "GRC", "HUN", "ITA", "LUX", "NLD",
        "NOR", "POL", "PRT", "ROU", "RUS", "SRB", "SVN", "ESP", "SWE", "CHE", "GBR", "NZL", "ARE", "EST", "ISR",
        "LVA", "SVK", "TUR", "IRL", "JPN", "PHL", "THA", "MDV", "URY", "PER", "ARG", "CHL", "VEN", "ECU", "CRI",
        "PRY", "BOL", "BLZ", "NIC", "GTM", "CHN", "TWN", "BRA", "CAN", "MEX", "USA", "KOR", "FJI", "UZB", "TJK",
        "ETH", "AZE", "ZAF", "DZA", "EGY", "SAU", "IRN", "IRQ", "NAM", "JOR", "KWT", "IDN", "ISR", "QAT", "NGA",
        "ZWE", "LTU", "MAR", "TUN", "IND", "VNM", "HKG", "COL", "MYS", "SGP", "ZZZ"};
    return country >= 0 && country <= kLastCountry ? kCodes[country] : "ZZZ";
}

// One client's view of the service. It keeps plain references to the service and the TV, so both
// must outlive it; its only state of its own is the client pointer, guarded by mClientLock.
class SimPlayerConnection : public android::PlayerImplDefaults {
public:
    SimPlayerConnection(SimPlayerService& service, const sp<android::IPlayerImplClient>& client)
        : mService(service), mTv(service.tv()), mClient(client) {}

    // Takes the client out under mClientLock and unregisters it after the lock is released, so the
    // lock is not held while the event list does its work. A second call finds mClient already
    // cleared and passes a null pointer on.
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
    // The stored number is turned into a code at each call, so a change made through another
    // connection shows at once.
    void getCountryCode(String8& code) override { code = String8(countryCode(mService.country())); }
    void getLanguageCode(String8& code) override { code = String8("eng"); }
    bool switchDtvRoute(short slot) override { return route(slot); }
    // Same switch as switchDtvRoute, but the caller is not told when the slot is refused.
    void setDtvRoute(short slot) override { route(slot); }
    int getDtvRouteCount() override {
        std::lock_guard<std::mutex> l(mTv.lock);
        int n = 0;
        // A route value of 0 marks an empty slot, so only the others count: routes 3, 0, 5, 0 give
        // 2.
        for (int16_t r : mTv.routes) n += r != 0 ? 1 : 0;
        return n;
    }

    // The current programme.
    bool isSignalStable() override {
        Programme p;
        // With no current programme the first test fails and p.signal is never looked at, so the
        // answer is false.
        return mTv.programmes.current(&p) && p.signal;
    }
    bool playCurrentProgram() override {
        Programme p;
        // The source is tested first, then p is filled, and only then is its kind read; the order
        // matters because p means nothing unless current() succeeded. An ATV programme is refused
        // even on the DTV source.
        if (source() != kDtvSource || !mTv.programmes.current(&p) || p.kind != Kind::DTV) return false;
        // Nothing is switched here: playing means announcing the programme again, to every
        // connected client and not just the caller.
        mService.programmeSelected(p);
        return true;
    }
    int getSignalStatus() override { return isSignalStable() ? 1 : 0; }
    void getCurrentSignalInformation(ProgramSignalInfo& info) override {
        Programme p;
        const bool on = mTv.programmes.current(&p) && p.signal;
        // Frequencies are in kHz and channels 8000 apart, counted from 21 at 474000. A programme
        // at 498000 gives 21 + 24000 / 8000 = 24; without a signal the channel is 0, like quality
        // and strength below.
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
        // The reverse of the channel sum in getCurrentSignalInformation: channel 24 gives 474000 +
        // 8000 * 3 = 498000.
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
    // Describes two fixed tracks, "eng" with PID 0x101 and "deu" with 0x102, whatever programme is
    // current. The count must match the number of entries the loop fills.
    void getAudioInfo(DtvAudioInfo& a) override {
        a.audLangNum = 2;
        const char* langs[2] = {"eng", "deu"};
        for (int k = 0; k < 2; ++k) {
            AudioInfo& e = a.audInfo[k];
            e.audPid = 0x101 + k;
            e.audType = 1;
            // Copies the three letters without a terminating zero, so the field is not written as
            // a C string.
            std::memcpy(e.isoLangInfo.isoLangInfo, langs[k], 3);
            e.isoLangInfo.u8IsValid = true;
        }
    }
    bool getDTVDemodVersion(Dtv_Demod_Type, Dtv_Demod_Version* v) override {
        // Four characters are copied, again without the terminator.
        std::memcpy(v->name, "SIMD", 4);
        v->version[0] = 1;
        return true;
    }
    // Settings kept for the getters: what was set is what is read.
    void setCcMode(uint8_t mode) override { mService.settings([&](auto& s) { return s.ccMode = mode; }); }
    uint8_t getCcMode() override { return mService.settings([](auto& s) { return s.ccMode; }); }
    void setAntennaType(uint16_t type) override { mService.settings([&](auto& s) { return s.antennaType = type; }); }
    uint16_t getAntennaType() override { return mService.settings([](auto& s) { return s.antennaType; }); }
    void setUserLocationCode(uint32_t code) override {
        mService.settings([&](auto& s) { return s.userLocationCode = code; });
    }
    uint32_t getUserLocationCode() override { return mService.settings([](auto& s) { return s.userLocationCode; }); }
    void setChinaDvbcRegion(int32_t region) override {
        mService.settings([&](auto& s) { return s.chinaDvbcRegion = region; });
    }
    int32_t getChinaDvbcRegion() override { return mService.settings([](auto& s) { return s.chinaDvbcRegion; }); }
    // The assignment's own value is returned, so enabling answers true for success. AFT starts out
    // enabled in a new service.
    bool enableAft() override { return mService.settings([](auto& s) { return s.aft = true; }); }
    // Assigning false yields false, so the result is negated to report success. The teletext and
    // Ginga calls that switch off follow the same pattern.
    bool disableAft() override { return !mService.settings([](auto& s) { return s.aft = false; }); }
    bool isAftEnabled() override { return mService.settings([](auto& s) { return s.aft; }); }
    bool openTeletext(int32_t) override { return mService.settings([](auto& s) { return s.teletext = true; }); }
    bool closeTeletext() override { return !mService.settings([](auto& s) { return s.teletext = false; }); }
    bool isTeletextDisplayed() override { return mService.settings([](auto& s) { return s.teletext; }); }
    bool enableGinga() override { return mService.settings([](auto& s) { return s.ginga = true; }); }
    bool disableGigna() override { return !mService.settings([](auto& s) { return s.ginga = false; }); }
    bool isGingaEnabled() override { return mService.settings([](auto& s) { return s.ginga; }); }
    // The comma operator makes the result true whatever is stored: setting false also answers
    // true, meaning that the call succeeded. The satellite, transponder and EDID setters use the
    // same form, where returning the number itself would turn a stored 0 into a failure.
    bool setHbbTVOnOff(bool on) override { return mService.settings([&](auto& s) { return s.hbbtv = on, true; }); }
    bool getHbbTVOnOff(bool* on) override {
        // A null pointer is refused before the settings are touched.
        if (on == nullptr) return false;
        *on = mService.settings([](auto& s) { return s.hbbtv; });
        return true;
    }
    bool setCurrentSatelliteNumber(int32_t n) override {
        return mService.settings([&](auto& s) { return s.satellite = n, true; });
    }
    int32_t getCurrentSatelliteNumber() override { return mService.settings([](auto& s) { return s.satellite; }); }
    bool setCurrentTransponderNumber(int32_t n) override {
        return mService.settings([&](auto& s) { return s.transponder = n, true; });
    }
    int32_t getCurrentTransponderNumber() override { return mService.settings([](auto& s) { return s.transponder; }); }
    void setCurrentEventStatus(uint32_t type, bool flag) override {
        // Stored as 1 or 0 for each event type; setting a type again overwrites its earlier value.
        mService.settings([&](auto& s) { return s.eventStatus[type] = flag ? 1 : 0; });
    }
    int32_t getCurrentEventStatus(uint32_t type) override {
        return mService.settings([&](auto& s) {
            // Looks up with find rather than [], which would add an entry for every type merely
            // asked about. A type never set reads as 0.
            auto it = s.eventStatus.find(type);
            return it == s.eventStatus.end() ? 0 : it->second;
        });
    }
    bool setHdmiEdidVersionBySource(uint32_t src, uint32_t version) override {
        return mService.settings([&](auto& s) { return s.edidBySource[src] = version, true; });
    }
    int16_t getHdmiEdidVersionBySource(uint32_t src) override {
        return mService.settings([&](auto& s) {
            auto it = s.edidBySource.find(src);
            // A source that was never set reports version 2. The stored 32-bit value is narrowed
            // to the 16-bit return type.
            return static_cast<int16_t>(it == s.edidBySource.end() ? 2 : it->second);
        });
    }

    // The pass-through operations succeed and answer nothing of their own.
    bool getEWSInfo(const Parcel&, Parcel*) override { return true; }
    android::status_t getRrtInformation(const Parcel&, Parcel*) override { return android::NO_ERROR; }
    android::status_t getVChipRatingInfo(const Parcel&, Parcel*) override { return android::NO_ERROR; }
    int32_t getHdmiColorFormat() override { return 0; }

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        mService.journal().add("player", code, name, arguments);
    }

private:
    // Takes the TV's lock just long enough to copy the value, so callers compare it without
    // holding the lock.
    int32_t source() {
        std::lock_guard<std::mutex> l(mTv.lock);
        return mTv.inputSource;
    }
    // A slot that holds a route becomes the TV's current one.
    bool route(short slot) {
        std::lock_guard<std::mutex> l(mTv.lock);
        // The range test comes first because the slot indexes the array: only 0 to 3 may reach it.
        // An empty slot is refused too, and a refusal leaves the current route unchanged.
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

// Journals the call, noting whether a client was given, then registers the client before the
// connection exists, so events may reach it before connect() returns.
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
    // Refusing numbers outside 0 to 85 keeps mCountry a valid table index; the earlier country
    // stays when the call fails.
    if (c < 0 || c > kLastCountry) return false;
    std::lock_guard<std::mutex> l(mMutex);
    mCountry = c;
    return true;
}

// Turns one ATV step into a tuning record for every client. Both channel counts carry the same
// database total, and the enable flag follows the percentage alone: set at 99, clear at 100.
void SimPlayerService::atvStep(int32_t percent, int32_t frequency) {
    stAtvEventScan step;
    step.u8Percent = static_cast<int8_t>(percent);
    step.u32FrequencyKHz = frequency;
    step.u16ScannedChannelNum = static_cast<int16_t>(mTv.programmes.count(1));
    step.u16CurScannedChannel = step.u16ScannedChannelNum;
    step.bIsScaningEnable = percent < 100;
    // The step is captured by copy, so the callback does not depend on this function's locals.
    // Each client gets a newly built parcel, with the interface token ahead of the record, and
    // readers must take them in that order.
    mEvents.postAll([step](android::IPlayerImplClient& c) {
        Parcel data;
        data.writeInterfaceToken(android::IPlayerImplClient::descriptor);
        clientframework::put(data, step);
        c.PostEvent_AtvAutoTuning(0, 0, data);
    });
}

// Builds the DTV record from a state, a percentage and a frequency in kHz. For 522000 the channel
// is 21 + 48000 / 8000 = 27 and the name "CH27".
void SimPlayerService::dtvStep(int32_t status, int32_t percent, int32_t frequency) {
    stDtvEventScan step;
    step.enScanStatus = static_cast<uint32_t>(status);
    // UHF: channel 21 at 474 MHz, 8 MHz apart
    step.u8CurrRFCh = static_cast<uint8_t>(21 + (frequency - 474000) / 8000);
    step.u32CurrFrequency = static_cast<uint32_t>(frequency);
    step.sRFName = String8(("CH" + std::to_string(step.u8CurrRFCh)).c_str());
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

// Tells every client whether the selected programme has a signal, as a lock or an unlock event.
// Number and kind are copied to locals first, so the callbacks carry two integers instead of a
// whole Programme.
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
