// Cross-process test set-up: a board root with its service manager, and the service processes
// (the raw recorder, the simulated middleware) started and stopped by the test.
#pragma once

#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>
#include <binder_testing/ScopedServiceManager.h>
#include <gtest/gtest.h>
#include <testing/BoardRoot.h>
#include <utils/String16.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace cftest {

using namespace android;

// A program of build/bin run for the test, killed and reaped at the end.
class Child {
public:
    Child() = default;
    explicit Child(const std::vector<std::string>& argv) { start(argv); }
    ~Child() { stop(SIGKILL); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void start(const std::vector<std::string>& argv) {
        // everything the child needs is made before fork: this process has threads
        const std::string program = testing_support::programPath(argv[0]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        mPid = fork();
        if (mPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that crashes takes its services along
            execv(program.c_str(), args.data());
            _exit(127);
        }
    }
    void stop(int sig) {
        if (mPid <= 0) return;
        kill(mPid, sig);
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
    }
    pid_t pid() const { return mPid; }

private:
    pid_t mPid = -1;
};

// Waits until the service manager knows `name` (checkService does not wait by itself).
inline sp<IBinder> waitForService(const char* name, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        sp<IBinder> b = defaultServiceManager()->checkService(String16(name));
        // The entry of a process just killed stays until its obituary reaches the service
        // manager, and this process may not have seen that death either: only a binder that
        // answers is the new one.
        if (b != nullptr && b->pingBinder() == NO_ERROR) return b;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

// A fresh board with its service manager; the runtime's pause between lookups is made short
// unless the test needs the real one. Starts this process's binder thread pool.
class Board {
public:
    explicit Board(bool realLookupTiming = false) {
        if (!realLookupTiming) setenv("HOST_BINDER_LOOKUP_PAUSE_MS", "1", 1);
        else unsetenv("HOST_BINDER_LOOKUP_PAUSE_MS");
        ProcessState::self()->startThreadPool();
    }
    bool ready() const { return mServiceManager.ready(); }

private:
    testing_support::ScopedBoardRoot mRoot;
    testing_support::ScopedServiceManager mServiceManager;
};

// The raw recorder (service-recorder) registered as `service`, and its control object,
// registered as service + ".recorder".
class Recorder {
public:
    enum { SCRIPT = 1, TAKE = 2, EVENT = 3, CONNECTS = 5, DELAY = 6, MAX_IN_FLIGHT = 7, STATUS = 8, RAW_EVENT = 9, MAX_IN_FLIGHT_OF = 10 };

    struct Record {
        uint32_t code = 0;
        uint32_t flags = 0;
        std::vector<uint8_t> bytes;
    };

    explicit Recorder(std::string service, int delayMs = 0) : mService(std::move(service)) { start(delayMs); }

    void start(int delayMs = 0) {
        mChild.start({"service-recorder", "--name", mService, "--delay-ms", std::to_string(delayMs)});
        mControl = waitForService((mService + ".recorder").c_str());
    }
    // Waits for the service's entry to be registered as well.
    bool waitRegistered() { return waitForService(mService.c_str()) != nullptr; }
    pid_t pid() const { return mChild.pid(); }
    void kill() {
        mChild.stop(SIGKILL);
        mControl.clear();
    }
    bool ok() const { return mControl != nullptr; }

    void script(uint32_t code, const Parcel& reply) {
        Parcel data, answer;
        data.writeInt32(static_cast<int32_t>(code));
        data.writeInt32(static_cast<int32_t>(reply.dataSize()));
        if (reply.dataSize() > 0) data.write(reply.data(), reply.dataSize());
        mControl->transact(SCRIPT, data, &answer);
    }
    // The reply of most calls: one int32.
    void script(uint32_t code, int32_t value) {
        Parcel reply;
        reply.writeInt32(value);
        script(code, reply);
    }
    bool take(Record* out, int timeoutMs = 5000) {
        Parcel data, reply;
        data.writeInt32(timeoutMs);
        if (mControl->transact(TAKE, data, &reply) != NO_ERROR || reply.readInt32() == 0) return false;
        out->code = static_cast<uint32_t>(reply.readInt32());
        out->flags = static_cast<uint32_t>(reply.readInt32());
        const int32_t n = reply.readInt32();
        const uint8_t* p = n > 0 ? static_cast<const uint8_t*>(reply.readInplace(n)) : nullptr;
        out->bytes.assign(p, p == nullptr ? p : p + n);
        return true;
    }
    // The status the connection answers `code` with, beside the scripted bytes (NO_ERROR unless set).
    void scriptStatus(uint32_t code, status_t status) {
        Parcel data, answer;
        data.writeInt32(static_cast<int32_t>(code));
        data.writeInt32(status);
        mControl->transact(STATUS, data, &answer);
    }
    // Sends a callback transaction to the connected client: the token of `descriptor` (none when
    // null), then the payload's bytes as they are. Returns the client's status.
    status_t rawEvent(uint32_t code, const char* descriptor, const Parcel& payload) {
        Parcel data, reply;
        data.writeInt32(static_cast<int32_t>(code));
        data.writeInt32(descriptor != nullptr ? 1 : 0);
        data.writeString16(String16(descriptor != nullptr ? descriptor : ""));
        data.writeInt32(static_cast<int32_t>(payload.dataSize()));
        if (payload.dataSize() > 0) data.write(payload.data(), payload.dataSize());
        if (mControl->transact(RAW_EVENT, data, &reply) != NO_ERROR) return DEAD_OBJECT;
        return reply.readInt32();
    }
    // Any number of int32 values as the event's payload.
    status_t rawEvent(uint32_t code, const char* descriptor, const std::vector<int32_t>& words) {
        Parcel payload;
        for (int32_t w : words) payload.writeInt32(w);
        return rawEvent(code, descriptor, payload);
    }
    // Sends a raw callback transaction to the connected client; returns the client's status.
    status_t event(uint32_t code, const char* descriptor, int32_t a, int32_t b, int32_t c) {
        Parcel data, reply;
        data.writeInt32(static_cast<int32_t>(code));
        data.writeString16(String16(descriptor));
        data.writeInt32(a);
        data.writeInt32(b);
        data.writeInt32(c);
        mControl->transact(EVENT, data, &reply);
        return reply.readInt32();
    }
    void setDelay(uint32_t code, int ms) {
        Parcel data, reply;
        data.writeInt32(static_cast<int32_t>(code));
        data.writeInt32(ms);
        mControl->transact(DELAY, data, &reply);
    }
    int32_t maxInFlight(uint32_t code) {
        Parcel data, reply;
        data.writeInt32(static_cast<int32_t>(code));
        mControl->transact(MAX_IN_FLIGHT, data, &reply);
        return reply.readInt32();
    }
    // The most calls of any of `codes` in flight at once (calls of different codes counted together).
    int32_t maxInFlight(const std::vector<uint32_t>& codes) {
        Parcel data, reply;
        data.writeInt32(static_cast<int32_t>(codes.size()));
        for (uint32_t c : codes) data.writeInt32(static_cast<int32_t>(c));
        mControl->transact(MAX_IN_FLIGHT_OF, data, &reply);
        return reply.readInt32();
    }
    int32_t connects() {
        Parcel data, reply;
        mControl->transact(CONNECTS, data, &reply);
        return reply.readInt32();
    }

private:
    std::string mService;
    Child mChild;
    sp<IBinder> mControl;
};

}  // namespace cftest
