/*
 * Answers clients' channel calls from the programme database that the simulated TV's services
 * share. connect registers a client for events and returns its connection, whose queries turn
 * database records into the service's own records and whose changes go straight to the database.
 * Calls that select a programme go on through told, which posts the current programme to the
 * registered clients and passes it to the TV state's programmeSelected hook. disconnect takes the
 * client off the event list again.
 */
#include "SimChannelManager.h"

#include <mutex>

using android::Parcel;
using android::sp;
using android::String8;

namespace sim {

namespace {

// Any type other than 0 counts as DTV, including radio and data types.
Kind kindOf(int32_t serviceType) { return serviceType == 0 ? Kind::ATV : Kind::DTV; }

std::string str(const String8& s) { return std::string(s.string(), s.size()); }

// A record as the channel service reports it; `where` is the database index.
void fill(ProgramInfo& out, const Programme& p, int32_t where) {
    // Starting from a fresh record keeps values of an earlier answer out of the fields not set
    // below.
    out = ProgramInfo();
    out.queryIndex = where;
    out.number = p.number;
    out.majorNum = static_cast<uint16_t>(p.number);
    out.minorNum = 0;
    out.progId = p.kind == Kind::DTV ? p.serviceId : p.number;
    out.isScramble = p.scrambled;
    out.favorite = p.favorite;
    out.isLock = p.lock;
    out.isSkip = p.skip;
    out.isHide = p.hide;
    out.isVisible = !p.hide;
    out.serviceType = static_cast<int16_t>(p.kind);
    out.screenMuteStatus = p.signal ? 0 : 1;
    out.frequency = p.frequency;
    out.transportStreamId = p.kind == Kind::DTV ? 1 : 0;
    out.serviceId = p.serviceId;
    out.antennaType = 0;
    out.lcn = static_cast<int16_t>(p.number);
    out.serviceName = String8(p.name.c_str());
}

class SimChannelConnection : public android::ChannelManagerDefaults {
public:
    SimChannelConnection(SimChannelService& service, const sp<android::IChannelManagerClient>& client)
        : mService(service), mDb(service.tv().programmes), mClient(client) {}

    // The client leaves the service's broadcast list: no event reaches it after this.
    void disconnect() override {
        // Declared outside the inner block so that the lock covers only the hand-over: the event
        // list is called, and this reference dropped, after mClientLock is released.
        sp<android::IChannelManagerClient> gone;
        {
            std::lock_guard<std::mutex> l(mClientLock);
            gone = mClient;
            mClient.clear();
        }
        mService.events().remove(gone);
    }

    int32_t getProgramCount(int32_t type) override { return mDb.count(type); }
    // 0 also while the selected programme is missing from the database, for example early in a
    // scan of its kind.
    int32_t getCurrChannelNumber() override {
        Programme p;
        return mDb.current(&p) ? p.number : 0;
    }
    // By the current (0), previous (1), database index (3) or number (4); others find nothing.
    void getProgramInfo(ProgramInfoQueryCriteria& q, int32_t type, ProgramInfo* out) override {
        Programme p;
        int32_t where = 0;
        bool found = false;
        switch (type) {
            case E_INFO_CURRENT: found = mDb.current(&p, &where); break;
            case E_INFO_PREVIOUS: found = mDb.previous(&p, &where); break;
            case E_INFO_DATABASE_INDEX: found = mDb.atIndex(q.queryIndex, &p, &where); break;
            case E_INFO_PROGRAM_NUMBER: found = mDb.byNumber(kindOf(q.serviceType), q.number, &p, &where); break;
            default: break;
        }
        // A failed lookup still writes a default record, so the caller does not go on with old
        // contents.
        if (found) fill(*out, p, where);
        else *out = ProgramInfo();
    }
    void getProgramInfo(int32_t queryIndex, ProgramInfo* out) override {
        ProgramInfoQueryCriteria q;
        q.queryIndex = queryIndex;
        getProgramInfo(q, E_INFO_DATABASE_INDEX, out);
    }
    void getCurrentProgramInfo(ProgramInfo* out) override {
        ProgramInfoQueryCriteria q;
        getProgramInfo(q, E_INFO_CURRENT, out);
    }
    void getProgramName(int32_t number, int16_t type, int16_t, String8& name) override {
        Programme p;
        name = mDb.byNumber(kindOf(type), number, &p) ? String8(p.name.c_str()) : String8();
    }
    // What a client sets on a programme is kept and read back (getProgramName,
    // getProgramAttribute, the programme records). Attributes: 0 lock, 1 skip, 2 hide.
    void setProgramName(int32_t number, int16_t type, int32_t, String8 name) override {
        // The call returns nothing, so a rename that the database refuses, for an unknown
        // programme or a name over the limit, passes without notice.
        mDb.rename(kindOf(type), number, str(name));
    }
    // The major and minor form carries no service type and is taken as DTV; the minor number is
    // ignored.
    void setProgramName(uint16_t major, uint16_t, String8 name) override { mDb.rename(Kind::DTV, major, str(name)); }
    void setProgramAttribute(int32_t attribute, int32_t number, int16_t type, int32_t, bool value) override {
        mDb.setAttribute(kindOf(type), number, attribute, value);
    }
    bool getProgramAttribute(int32_t attribute, int32_t number, int8_t type, int16_t) override {
        // An unset attribute, an unknown attribute and a programme not in the database all read as
        // false.
        bool value = false;
        return mDb.attribute(kindOf(type), number, attribute, &value) && value;
    }
    void addProgramToFavorite(int32_t list, int32_t number, int16_t type, int32_t) override {
        mDb.setFavorite(kindOf(type), number, list, true);
    }
    void deleteProgramFromFavorite(int32_t list, int32_t number, int16_t type, int32_t) override {
        mDb.setFavorite(kindOf(type), number, list, false);
    }
    void selectProgram(int32_t number, int8_t type, int16_t) override { told(mDb.select(kindOf(type), number)); }
    bool selectProgram(uint16_t major, uint16_t) override { return told(mDb.select(Kind::DTV, major)); }
    // The result of the step is not looked at: at the end of a non-wrapping loop the clients are
    // told the unchanged programme again.
    void programUp(int32_t loop) override {
        mDb.step(loop, true);
        told(true);
    }
    void programDown(int32_t loop) override {
        mDb.step(loop, false);
        told(true);
    }
    void returnToPreviousProgram() override {
        mDb.returnToPrevious();
        told(true);
    }
    // The first programme of the input type: 0 any, 1 DTV, 2 ATV.
    bool changeToFirstService(int32_t input, int32_t) override {
        // Works on a copy of the list, as select takes the database mutex itself. DTV comes first
        // in database order, so input 0 gives an ATV programme only when no DTV one is stored.
        for (const Programme& p : mDb.all()) {
            if (input == 1 && p.kind != Kind::DTV) continue;
            if (input == 2 && p.kind != Kind::ATV) continue;
            return told(mDb.select(p.kind, p.number));
        }
        return false;
    }
    void getCurrentChannelInformation(ChannelInfo* out) override {
        Programme p;
        int32_t where = 0;
        *out = ChannelInfo();
        if (!mDb.current(&p, &where)) return;
        out->major_num = p.number;
        out->minor_num = 0;
        // Inverts the database's frequency rule: 474000 kHz gives (474000 - 306000) / 8000 = 21,
        // and 858000 gives 69. ATV reports 0.
        out->m_u8RFCh = static_cast<int16_t>(p.kind == Kind::DTV ? (p.frequency - 306000) / 8000 : 0);
        out->m_u32ProgID = p.serviceId;
        out->m_u32ID = where;
    }
    bool deleteAllMainList() override {
        // The selection is not reset, so the current programme is simply not found until its kind
        // is filled again.
        mDb.clearKind(Kind::DTV);
        mDb.clearKind(Kind::ATV);
        return true;
    }
    bool deleteDtvMainList() override {
        mDb.clearKind(Kind::DTV);
        return true;
    }
    bool deleteAtvMainList() override {
        mDb.clearKind(Kind::ATV);
        return true;
    }
    // The same 21 to 69 that DTV frequencies in the database map to.
    bool isRFNumberValid(int8_t rf) override { return rf >= 21 && rf <= 69; }
    bool genMixProgList(bool) override { return true; }
    bool UpdateSscPara() override { return true; }
    bool changeProgramList() override { return true; }
    // The service's own layout: the DTV service id in, then found (0 or 1), number and name.
    android::status_t getProgramInfoById(const Parcel& request, Parcel* reply) override {
        const int32_t id = request.readInt32();
        for (const Programme& p : mDb.all()) {
            // ATV programmes share service id 0, so they must be passed over. With the built-in
            // set, id 257 (0x101) replies 1, 1, "Sim One HD".
            if (p.kind != Kind::DTV || p.serviceId != id) continue;
            reply->writeInt32(1);
            reply->writeInt32(p.number);
            return reply->writeString8(String8(p.name.c_str()));
        }
        return reply->writeInt32(0);
    }

protected:
    void onCall(uint32_t code, const char* name, const std::string& arguments) override {
        mService.journal().add("channel", code, name, arguments);
    }

private:
    // After a selection: every client hears which programme is now current, the player's
    // clients of its signal.
    bool told(bool selected) {
        Programme p;
        // Nothing is announced after a failed selection or when the current programme is not in
        // the database; the argument comes back unchanged, so callers can return it directly.
        if (!selected || !mDb.current(&p)) return selected;
        const int32_t number = p.number, type = static_cast<int32_t>(p.kind);
        // Number and type are captured by value, so the posted call does not depend on this
        // function's locals. They are read after the selection, so if another client selects in
        // between, its programme is the one announced.
        mService.events().postAll([=](android::IChannelManagerClient& c) {
            c.PostEvent_Template(SimChannelService::kProgrammeChanged, number, type);
        });
        const TvState& tv = mService.tv();
        // The hook may be unset, and calling an empty one would fail.
        if (tv.programmeSelected) tv.programmeSelected(p);
        return selected;
    }

    // Held by reference, as is the database, so both must outlive the connection.
    SimChannelService& mService;
    Programmes& mDb;
    // Guards mClient alone; the database has its own mutex.
    std::mutex mClientLock;
    sp<android::IChannelManagerClient> mClient;
};

}  // namespace

sp<android::IChannelManager> SimChannelService::connect(const sp<android::IChannelManagerClient>& client) {
    mJournal.add("channel", CONNECT, "connect", client != nullptr ? "client" : "null");
    // The client is registered before its connection exists, so it can already receive events when
    // connect returns; the connection's disconnect undoes this.
    mEvents.add(client);
    return new SimChannelConnection(*this, client);
}

}  // namespace sim
