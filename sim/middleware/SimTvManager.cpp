/*
 * Serves TV-manager calls from a TvState held in memory. connect() makes one connection object per
 * client, and all of them read and write the same state under its lock, so what one client sets
 * the others see. A source change is announced to the client that asked for it, while the
 * SendEvent command broadcasts to all clients on the service's list. Bank and address access to
 * the flash stores and EEPROM comes down to one bounds-checked read() and write() pair. Many of
 * the information calls return fixed values and touch no state.
 */
#include "SimTvManager.h"

#include <cstdio>
#include <cstring>
#include <sstream>

using android::sp;
using android::String8;

namespace sim {

namespace {

// One event of the table by its code.
void sendEvent(android::ITvManagerClient& client, uint32_t code, int32_t nEvt, int32_t ext1, int32_t ext2) {
    // The event table is expanded into one case per event, so an event added to the table can be
    // sent by hand without a change here. Two entries with the same code would not compile.
    switch (code) {
#define SIM_SEND(code, constant, op, slot) \
    case code:                             \
        client.op(nEvt, ext1, ext2);       \
        break;
        TVMANAGER_EVENTS(SIM_SEND)
#undef SIM_SEND
        default:
            break;
    }
}

// Takes the length from the String8 instead of searching for a terminator.
std::string str(const String8& s) { return std::string(s.string(), s.size()); }

// A flash-like store: [offset, offset + size) must lie inside it.
bool inside(const std::vector<uint8_t>& store, uint64_t offset, uint64_t size) {
    // Comparing with the remaining space avoids offset + size, which could wrap around. In a store
    // of 1048576 bytes, offset 1048000 leaves 576, so size 1000 fails; offset 1048576 passes with
    // size 0 only.
    return offset <= store.size() && size <= store.size() - offset;
}

// Banks are only a way to give a start offset. Bank 15 begins at 983040 and is the last one inside
// a 1 MiB store; bank 16 begins right at its end.
constexpr uint32_t kBankSize = 64 * 1024;

// One client's connection.
class SimTvConnection : public android::TvManagerDefaults {
public:
    // The connection keeps references to the service and its TV, so both must outlive it.
    SimTvConnection(SimTvService& service, const sp<android::ITvManagerClient>& client)
        : mService(service), mTv(service.tv()), mClient(client) {}

    // The client leaves the service's broadcast list too: no event reaches it after this.
    void disconnect() override {
        sp<android::ITvManagerClient> gone;
        {
            // The client is taken out under mClientLock, and the list is changed only after that
            // lock is released. From then on switchTo() finds no client here either.
            std::lock_guard<std::mutex> l(mClientLock);
            gone = mClient;
            mClient.clear();
        }
        mService.events().remove(gone);
    }

    // Sources.
    bool setInputSource(int32_t src) override { return switchTo(src); }
    bool setInputSource(int32_t src, bool, bool, bool) override { return switchTo(src); }
    // Has no result, so a source outside the range is dropped without the caller hearing of it.
    void set_source(int32_t src) override { switchTo(src); }
    int32_t getCurrentInputSource() override { return source(); }
    int32_t get_source() override { return source(); }
    uint8_t getCurrentMainInputSource() override { return static_cast<uint8_t>(source()); }
    uint8_t getCurrentSubInputSource() override { return static_cast<uint8_t>(get(mTv.subSource)); }
    // The caller's table must have room for 38 entries, one for each source number switchTo()
    // accepts.
    void getSourceList(int32_t* table) override {
        // ATV, DTV, AV 1-2, HDMI 1-3, VGA available
        for (int i = 0; i < 38; ++i) table[i] = 0;
        for (int i : {0, 1, 2, 23, 24, 25, 28}) table[i] = 1;
    }
    // Just the current source counts as having a signal. getSignalStatus gives the same answer as
    // 1 or 0.
    bool isSignalStable(int32_t src) override { return src == source(); }
    int32_t getSignalStatus(int32_t src) override { return src == source() ? 1 : 0; }
    bool getInputSourceLock(uint32_t src) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        // A source that was never locked reads as false. The lookup adds an entry for it, so even
        // this getter changes the map and needs the lock.
        return mTv.sourceLocks[src];
    }
    bool setInputSourceLock(bool lock, uint32_t src) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        mTv.sourceLocks[src] = lock;
        return true;
    }
    bool resetInputSourceLock() override {
        std::lock_guard<std::mutex> l(mTv.lock);
        mTv.sourceLocks.clear();
        return true;
    }

    // TV information and routes.
    void getTvInfo(TvTypeInfo& info) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        info.eTV_type = 1;
        info.eATV_type = 1;
        info.eDTV_type = 2;
        info.eAUDIO_type = 1;
        info.eSTB_type = 0;
        info.eIPEnable_type = 1;
        // The types above are constants; only the routes come from the shared state, copied under
        // the lock.
        for (int i = 0; i < 4; ++i) info.u8RoutePath[i] = mTv.routes[i];
    }
    int32_t getCurrentDtvRoute() override { return get(mTv.dtvRoute); }
    int32_t getRoutePathDtvType(uint8_t index) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        // An index past the four slots gives 0, the same value as a slot without a route.
        return index < 4 ? mTv.routes[index] : 0;
    }
    // Fills in one fixed programme whatever source or channel is chosen. Fields not named here
    // keep the caller's values, and p must point to a real structure.
    void getCurrentProgramSpecificInfo(DTV_SPECIFIC_PROGINFO* p) override {
        p->m_sServiceName = String8("Sim One HD");
        p->m_u32Number = 1;
        p->m_u16Width = 1920;
        p->m_u16Height = 1080;
        p->m_u16FrameRate = 25;
        p->m_bInterlace = true;
        p->m_eServiceType = 1;
        p->aISOLangInfo[0] = 'e';
        p->aISOLangInfo[1] = 'n';
        p->aISOLangInfo[2] = 'g';
        p->aISOLangInfo_IsValid = 1;
        p->u16AudPID = 0x1FF;
        p->m_eVideoType = 2;
        p->m_bHD = true;
        p->m_u8AudioTrackNum = 2;
        p->m_u8SubtitleNum = 1;
        p->m_u8ParentalRating = 12;
    }

    // Display, language, mute.
    bool setVideoMute(bool mute, int32_t, int32_t, int32_t) override { return set(mTv.videoMute, mute); }
    void setLanguage(int32_t language) override { set(mTv.language, language); }
    int32_t getCurrentLanguageIndex(String8&) override { return get(mTv.language); }
    int16_t getDefaultDisplay() override { return get(mTv.defaultDisplay); }
    bool setDefaultDisplay(int16_t value) override { return set(mTv.defaultDisplay, value); }
    uint8_t setChannel(uint16_t number, bool) override { return static_cast<uint8_t>(number); }

    // System.
    void getSystemBoardName(String8& out) override { out = String8("HOSTBOARD"); }
    void getSystemPanelName(String8& out) override { out = String8("SIM_PANEL_FHD"); }
    void getSystemSoftwareVersion(String8& out) override { out = String8("HOSTBUILD.001"); }
    void getHdmitxVersion(String8& out) override { out = String8("HDMITX-1.4"); }
    void getCompilerFlag(String8 flag, String8& value) override {
        // BUILD_TYPE is the one flag with a value; any other name gives an empty string.
        value = flag == String8("BUILD_TYPE") ? String8("host") : String8("");
    }
    int32_t getSystemCurrentGammaTableNo() override { return 1; }
    int32_t getSystemTotalGammaTableNo() override { return 4; }
    bool isTvBootFinished() override { return true; }
    int32_t getFrcVersion() override { return 0x0102; }
    // Modules 0 to 7 count as supported.
    bool isSupportModule(int32_t module) override { return module >= 0 && module < 8; }
    bool disablePowerOnLogo() override { return set(mTv.powerOnLogo, false); }
    bool enablePowerOnLogo(int32_t mode) override {
        // Switch and mode change under one lock; two set() calls would let another client see the
        // logo enabled with the old mode. disablePowerOnLogo leaves the mode as it was.
        std::lock_guard<std::mutex> l(mTv.lock);
        mTv.powerOnLogo = true;
        mTv.logoMode = mode;
        return true;
    }
    bool disablePowerOnMusic() override { return set(mTv.powerOnMusic, false); }
    bool enablePowerOnMusic() override { return set(mTv.powerOnMusic, true); }
    bool setEnvironmentPowerOnLogoMode(int32_t mode) override { return set(mTv.logoMode, mode); }
    int32_t getEnvironmentPowerOnLogoMode() override { return get(mTv.logoMode); }
    bool setEnvironmentPowerOnMusicMode(int32_t mode) override { return set(mTv.musicMode, mode); }
    int32_t getEnvironmentPowerOnMusicMode() override { return get(mTv.musicMode); }
    void setDebugMode(bool mode) override { set(mTv.debugMode, mode); }
    bool getStoreModeState() override { return get(mTv.storeMode); }
    bool setStoreModeState(bool state) override { return set(mTv.storeMode, state); }
    bool setEnvironment(String8 name, String8 value, bool) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        // An existing value of the same name is replaced.
        mTv.environment[str(name)] = str(value);
        return true;
    }
    String8 getEnvironment(String8 name) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        // find() is used so that asking for an unknown name adds no entry. The empty string
        // returned then looks the same as a variable set to empty.
        auto it = mTv.environment.find(str(name));
        return it == mTv.environment.end() ? String8() : String8(it->second.c_str());
    }
    bool setGpioDeviceStatus(int32_t pin, bool enable) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        mTv.gpio[pin] = enable ? 1 : 0;
        return true;
    }
    int32_t getGpioDeviceStatus(int pin) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        // A pin that was never set reads 0 and gets an entry through the lookup, hence the lock.
        return mTv.gpio[pin];
    }
    uint8_t getSarAdcLevel(uint8_t channel) override { return static_cast<uint8_t>(channel * 16); }
    bool setHdmiEdidVersion(int32_t version) override { return set(mTv.edidVersion, version); }
    // The caller's list must have room for three entries.
    void getHdmiEdidVersionList(int32_t* list) override {
        list[0] = 1;
        list[1] = 2;
        list[2] = 0;
    }
    bool setHdmiEdidVersionBySource(int32_t src, int32_t version) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        mTv.edidBySource[src] = version;
        return true;
    }
    int32_t getHdmiEdidVersionBySource(int32_t src) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        auto it = mTv.edidBySource.find(src);
        // A source without a version of its own follows the general one. If the general version is
        // 1 and source 23 was set to 2, source 23 gives 2 and source 24 gives 1; a later
        // setHdmiEdidVersion does not alter source 23.
        return it == mTv.edidBySource.end() ? mTv.edidVersion : it->second;
    }
    bool updateCustomerIniFile(String8& key, String8& value) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        mTv.customerIni[str(key)] = str(value);
        return true;
    }
    bool updatePanelIniFile(String8& key, String8& value) override {
        std::lock_guard<std::mutex> l(mTv.lock);
        mTv.panelIni[str(key)] = str(value);
        return true;
    }
    // Clears the environment and store mode only. Source locks, EDID versions, ini values and the
    // flash contents survive a reset.
    bool resetToFactoryDefault() override {
        std::lock_guard<std::mutex> l(mTv.lock);
        mTv.environment.clear();
        mTv.storeMode = false;
        return true;
    }

    // Command interfaces. "SendEvent <code> <nEvt> <ext1> <ext2>" makes the service send that
    // event to every client, so a person can try a listener by hand; an unknown code sends
    // nothing.
    bool getZarnInterfaceCommand(String8& cmd) override {
        // The command string is also the reply: "abc" comes back as "abc:ok".
        cmd = String8((str(cmd) + ":ok").c_str());
        return true;
    }
    bool setZarnInterfaceCommand(String8 cmd) override {
        unsigned code = 0;
        int a = 0, b = 0, c = 0;
        // All four numbers must be read or no event is sent: "SendEvent 5 1 2 3" gives code 5 with
        // 1, 2 and 3, while "SendEvent 5 1" does nothing. The result is true in both cases.
        if (std::sscanf(cmd.string(), "SendEvent %u %d %d %d", &code, &a, &b, &c) == 4) {
            // The numbers are captured by copy, so the function does not depend on this call's
            // local variables.
            mService.events().postAll([=](android::ITvManagerClient& client) { sendEvent(client, code, a, b, c); });
        }
        return true;
    }
    // The reply belongs to this call: the stub writes it out on this thread before the thread
    // takes another call, so concurrent calls never share it.
    int16_t* setZarnCommonCommand(String8 command, int32_t& length) override {
        thread_local std::vector<int16_t> reply;
        // Without this, a command that matches nothing would return the previous reply of the
        // thread.
        reply.clear();
        // The 7 agrees with the number of sources getSourceList marks as available; change the two
        // together.
        if (command == String8("GetSourceCount")) reply = {7};
        else if (command == String8("GetVersion")) reply = {1, 0, 3};
        // An unknown command gives length 0. The pointer may then be null, so a caller has to go
        // by the length.
        length = static_cast<int32_t>(reply.size());
        return reply.data();
    }
    int32_t executeShellCmd(String8) override { return -1; }  // never runs anything
    bool sendStrCommand(int32_t, int32_t, int32_t) override { return true; }
    bool processTvAsyncCommand() override { return true; }

    // Flash and EEPROM.
    bool readFromSpiFlashByBank(uint8_t bank, uint8_t* buf, uint32_t size) override {
        // The size is not limited to one bank: a read from bank 0 with size 70000 runs on into
        // bank 1. Only the end of the store stops it.
        return read(mTv.spiFlash, uint64_t(bank) * kBankSize, buf, size);
    }
    bool readFromSpiFlashByAddr(uint32_t addr, uint32_t size, uint8_t* buf) override {
        return read(mTv.spiFlash, addr, buf, size);
    }
    bool writeToSpiFlashByBank(uint8_t bank, const uint8_t* buf, uint32_t size) override {
        return write(mTv.spiFlash, uint64_t(bank) * kBankSize, buf, size);
    }
    bool writeToSpiFlashByAddr(uint32_t addr, uint32_t size, uint8_t* buf) override {
        return write(mTv.spiFlash, addr, buf, size);
    }
    // These calls use a store of their own: what is written to the SPI flash does not show up
    // here.
    bool readFromFlashByBank(uint8_t bank, uint8_t* buf, uint32_t size) override {
        return read(mTv.flash, uint64_t(bank) * kBankSize, buf, size);
    }
    bool readFromFlashByAddr(uint32_t addr, uint32_t size, uint8_t* buf) override {
        return read(mTv.flash, addr, buf, size);
    }
    bool writeToFlashByBank(uint8_t bank, const uint8_t* buf, uint32_t size) override {
        return write(mTv.flash, uint64_t(bank) * kBankSize, buf, size);
    }
    bool writeToFlashByAddr(uint32_t addr, uint32_t size, uint8_t* buf) override {
        return write(mTv.flash, addr, buf, size);
    }
    bool readFromEeprom(uint16_t index, uint8_t* buf, uint16_t size) override {
        // Index and size are widened before the check, so an access at the top is refused instead
        // of wrapping to the start: index 65535 with size 2 fails in the 65536-byte store.
        return read(mTv.eeprom, index, buf, size);
    }
    bool writeToEeprom(uint16_t index, uint8_t* buf, uint16_t size) override {
        return write(mTv.eeprom, index, buf, size);
    }

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        mService.journal().add("tv", code, name, arguments);
    }

private:
    int32_t source() { return get(mTv.inputSource); }
    // All source setters end here. A number outside 0 to 37 changes nothing and sends no event.
    // Otherwise the source is stored before the signal-lock event is posted, so a client that asks
    // for the source on hearing the event does not get the old one. Choosing the current source
    // again posts the event again.
    bool switchTo(int32_t src) {
        if (src < 0 || src > 37) return false;
        {
            std::lock_guard<std::mutex> l(mTv.lock);
            mTv.inputSource = src;
        }
        sp<android::ITvManagerClient> client;
        {
            // Copying the pointer keeps the client alive if disconnect() runs meanwhile on another
            // thread. The TV lock was released above, so the two locks are never held together
            // here, and neither is held during the post.
            std::lock_guard<std::mutex> l(mClientLock);
            client = mClient;
        }
        mService.events().post(client, [src](android::ITvManagerClient& c) { c.PostEvent_SignalLock(src, 0, 0); });
        return true;
    }
    // One value of the shared TV, under its lock.
    template <class T>
    bool set(T& slot, T value) {
        std::lock_guard<std::mutex> l(mTv.lock);
        slot = value;
        return true;
    }
    template <class T>
    T get(const T& slot) {
        // The value is copied before the lock is released, so the caller gets no reference into
        // the shared state.
        std::lock_guard<std::mutex> l(mTv.lock);
        return slot;
    }
    bool read(const std::vector<uint8_t>& store, uint64_t offset, uint8_t* buf, uint32_t size) {
        std::lock_guard<std::mutex> l(mTv.lock);
        // All or nothing: a range that is partly outside copies no bytes. A size of 0 inside the
        // store succeeds without touching buf, which may then be null.
        if (!inside(store, offset, size)) return false;
        if (size > 0) std::memcpy(buf, store.data() + offset, size);
        return true;
    }
    // Mirrors read(). The store keeps its size, since a write past the end is refused instead of
    // making it grow.
    bool write(std::vector<uint8_t>& store, uint64_t offset, const uint8_t* buf, uint32_t size) {
        std::lock_guard<std::mutex> l(mTv.lock);
        if (!inside(store, offset, size)) return false;
        if (size > 0) std::memcpy(store.data() + offset, buf, size);
        return true;
    }

    SimTvService& mService;
    TvState& mTv;
    std::mutex mClientLock;
    sp<android::ITvManagerClient> mClient;
};

}  // namespace

SimTvService::SimTvService(Journal& journal, TvState& tv) : mJournal(journal), mTv(tv) {}

// The call is journalled first, with a note of whether a client was given. The client is on the
// broadcast list before the connection object is made.
sp<android::ITvManager> SimTvService::connect(const sp<android::ITvManagerClient>& client) {
    mJournal.add("tv", CONNECT, "connect", client != nullptr ? "client" : "null");
    mEvents.add(client);
    return new SimTvConnection(*this, client);
}

}  // namespace sim
