// Raw recorder of a service, for the clients' wire tests. Built on BBinder alone: it knows
// nothing of the client's interfaces beyond code 1 of the entry object (hand back a connection).
// Every request to the connection is recorded (code, flags, bytes) and answered with the bytes
// and the status scripted for its code. A control object, NAME + ".recorder", lets the test
// script replies, take records and send raw callback transactions to the client.
//
//   service-recorder [--name NAME] [--delay-ms N]      (NAME: "halvo.TvManager")
#include <binder/Binder.h>
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>
#include <utils/Mutex.h>
#include <utils/String16.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace android;

namespace {

struct Record {
    uint32_t code;
    uint32_t flags;
    std::vector<uint8_t> bytes;
};

class Journal {
public:
    void add(Record r) {
        std::lock_guard<std::mutex> l(mMutex);
        mRecords.push_back(std::move(r));
        mCond.notify_all();
    }
    bool take(Record* out, int timeoutMs) {
        std::unique_lock<std::mutex> l(mMutex);
        if (!mCond.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return !mRecords.empty(); }))
            return false;
        *out = std::move(mRecords.front());
        mRecords.pop_front();
        return true;
    }
    void script(uint32_t code, std::vector<uint8_t> reply) {
        std::lock_guard<std::mutex> l(mMutex);
        mScripts[code] = std::move(reply);
    }
    void scriptStatus(uint32_t code, status_t status) {
        std::lock_guard<std::mutex> l(mMutex);
        mStatuses[code] = status;
    }
    status_t scriptedStatus(uint32_t code) {
        std::lock_guard<std::mutex> l(mMutex);
        auto it = mStatuses.find(code);
        return it == mStatuses.end() ? static_cast<status_t>(NO_ERROR) : it->second;
    }
    std::vector<uint8_t> scripted(uint32_t code) {
        std::lock_guard<std::mutex> l(mMutex);
        auto it = mScripts.find(code);
        return it == mScripts.end() ? std::vector<uint8_t>() : it->second;
    }
    void setClient(const sp<IBinder>& c) {
        std::lock_guard<std::mutex> l(mMutex);
        mClient = c;
        ++mConnects;
    }
    sp<IBinder> client() {
        std::lock_guard<std::mutex> l(mMutex);
        return mClient;
    }
    int32_t connects() {
        std::lock_guard<std::mutex> l(mMutex);
        return mConnects;
    }
    // Holding a code's requests for a while shows whether the client lets them overlap.
    void setDelay(uint32_t code, int ms) {
        std::lock_guard<std::mutex> l(mMutex);
        mDelays[code] = ms;
    }
    int delay(uint32_t code) {
        std::lock_guard<std::mutex> l(mMutex);
        auto it = mDelays.find(code);
        return it == mDelays.end() ? 0 : it->second;
    }
    void enter(uint32_t code) {
        std::lock_guard<std::mutex> l(mMutex);
        const int n = ++mInFlight[code];
        if (n > mMaxInFlight[code]) mMaxInFlight[code] = n;
        mSteps.push_back(Step{code, +1});
    }
    void leave(uint32_t code) {
        std::lock_guard<std::mutex> l(mMutex);
        --mInFlight[code];
        mSteps.push_back(Step{code, -1});
    }
    // The most calls of any of `codes` that were in flight at once.
    int32_t maxInFlightOf(const std::vector<uint32_t>& codes) {
        std::lock_guard<std::mutex> l(mMutex);
        int32_t now = 0, most = 0;
        for (const Step& s : mSteps) {
            if (std::find(codes.begin(), codes.end(), s.code) == codes.end()) continue;
            now += s.delta;
            most = std::max(most, now);
        }
        return most;
    }
    int32_t maxInFlight(uint32_t code) {
        std::lock_guard<std::mutex> l(mMutex);
        return mMaxInFlight[code];
    }

private:
    std::mutex mMutex;
    std::condition_variable mCond;
    std::deque<Record> mRecords;
    std::map<uint32_t, std::vector<uint8_t>> mScripts;
    std::map<uint32_t, status_t> mStatuses;
    sp<IBinder> mClient;
    int32_t mConnects = 0;
    std::map<uint32_t, int> mDelays, mInFlight, mMaxInFlight;
    struct Step {
        uint32_t code;
        int delta;
    };
    std::vector<Step> mSteps;  // every entry and exit, in order
};

Journal gJournal;

class Connection : public BBinder {
protected:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) override {
        const uint8_t* p = data.data();
        gJournal.enter(code);
        if (const int ms = gJournal.delay(code)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        gJournal.leave(code);
        gJournal.add(Record{code, flags, std::vector<uint8_t>(p, p + data.dataSize())});
        std::vector<uint8_t> answer = gJournal.scripted(code);
        if (!answer.empty()) reply->write(answer.data(), answer.size());
        return gJournal.scriptedStatus(code);
    }
};

class Entry : public BBinder {
public:
    Entry() : mConnection(new Connection()) {}

protected:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) override {
        if (code != 1) return BBinder::onTransact(code, data, reply, flags);
        // token: strict-mode word and descriptor, then the client's binder
        data.readInt32();
        data.readString16();
        gJournal.setClient(data.readStrongBinder());
        reply->writeStrongBinder(mConnection);
        return NO_ERROR;
    }

private:
    sp<IBinder> mConnection;
};

enum { SCRIPT = 1, TAKE = 2, EVENT = 3, CONNECTS = 5, DELAY = 6, MAX_IN_FLIGHT = 7, STATUS = 8, RAW_EVENT = 9, MAX_IN_FLIGHT_OF = 10 };

// Sends one callback transaction to the connected client; its status, or DEAD_OBJECT without one.
status_t sendEvent(uint32_t code, const Parcel& event) {
    Parcel answer;
    sp<IBinder> client = gJournal.client();
    return client != nullptr ? client->transact(code, event, &answer, 0) : static_cast<status_t>(DEAD_OBJECT);
}

class Control : public BBinder {
protected:
    status_t onTransact(uint32_t code, const Parcel& data, Parcel* reply, uint32_t flags) override {
        switch (code) {
            case SCRIPT: {
                const uint32_t forCode = static_cast<uint32_t>(data.readInt32());
                const int32_t n = data.readInt32();
                const uint8_t* p = n > 0 ? static_cast<const uint8_t*>(data.readInplace(n)) : nullptr;
                gJournal.script(forCode, p != nullptr ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>());
                return NO_ERROR;
            }
            case TAKE: {
                Record r;
                if (!gJournal.take(&r, data.readInt32())) {
                    reply->writeInt32(0);
                    return NO_ERROR;
                }
                reply->writeInt32(1);
                reply->writeInt32(static_cast<int32_t>(r.code));
                reply->writeInt32(static_cast<int32_t>(r.flags));
                reply->writeInt32(static_cast<int32_t>(r.bytes.size()));
                if (!r.bytes.empty()) reply->write(r.bytes.data(), r.bytes.size());
                return NO_ERROR;
            }
            case EVENT: {
                // code, token descriptor, three int32: sent to the client as they are
                const uint32_t eventCode = static_cast<uint32_t>(data.readInt32());
                const String16 descriptor = data.readString16();
                Parcel event;
                event.writeInterfaceToken(descriptor);
                for (int i = 0; i < 3; ++i) event.writeInt32(data.readInt32());
                reply->writeInt32(sendEvent(eventCode, event));
                return NO_ERROR;
            }
            case RAW_EVENT: {
                // code, whether a token goes first, its descriptor, then the payload's bytes
                const uint32_t eventCode = static_cast<uint32_t>(data.readInt32());
                const bool withToken = data.readInt32() != 0;
                const String16 descriptor = data.readString16();
                const int32_t n = data.readInt32();
                const void* p = n > 0 ? data.readInplace(n) : nullptr;
                Parcel event;
                if (withToken) event.writeInterfaceToken(descriptor);
                if (p != nullptr) event.writeUnpadded(p, n);
                reply->writeInt32(sendEvent(eventCode, event));
                return NO_ERROR;
            }
            case STATUS: {
                const uint32_t forCode = static_cast<uint32_t>(data.readInt32());
                gJournal.scriptStatus(forCode, data.readInt32());
                return NO_ERROR;
            }
            case CONNECTS:
                reply->writeInt32(gJournal.connects());
                return NO_ERROR;
            case DELAY: {
                const uint32_t forCode = static_cast<uint32_t>(data.readInt32());
                gJournal.setDelay(forCode, data.readInt32());
                return NO_ERROR;
            }
            case MAX_IN_FLIGHT:
                reply->writeInt32(gJournal.maxInFlight(static_cast<uint32_t>(data.readInt32())));
                return NO_ERROR;
            case MAX_IN_FLIGHT_OF: {
                std::vector<uint32_t> codes;
                for (int32_t n = data.readInt32(); n > 0 && n < 1000; --n) codes.push_back(static_cast<uint32_t>(data.readInt32()));
                reply->writeInt32(gJournal.maxInFlightOf(codes));
                return NO_ERROR;
            }
            default:
                return BBinder::onTransact(code, data, reply, flags);
        }
    }
};

int usage(FILE* to, int status) {
    std::fprintf(to, "usage: service-recorder [--name NAME] [--delay-ms N]\n"
                     "  registers NAME.recorder (the test's control) and, N ms later, NAME (default halvo.TvManager),\n"
                     "  records every request and answers it as scripted\n");
    return status;
}

// A delay in ms, 0..600000, nothing else.
bool parseDelay(const char* s, int& ms) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s || *end != '\0' || v < 0 || v > 600000) return false;
    ms = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = "halvo.TvManager";
    int delayMs = 0;
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--help") == 0) return usage(stdout, 0);
        const bool valued = i + 1 < argc;
        if (valued && std::strcmp(argv[i], "--name") == 0 && argv[i + 1][0] != '\0') name = argv[i + 1];
        else if (!(valued && std::strcmp(argv[i], "--delay-ms") == 0 && parseDelay(argv[i + 1], delayMs))) return usage(stderr, 2);
    }
    sp<IServiceManager> sm = defaultServiceManager();
    ProcessState::self()->startThreadPool();
    sm->addService(String16((name + ".recorder").c_str()), new Control());
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    sm->addService(String16(name.c_str()), new Entry());
    std::printf("recorder: %s registered\n", name.c_str());
    std::fflush(stdout);
    IPCThreadState::self()->joinThreadPool();
    return 0;
}
