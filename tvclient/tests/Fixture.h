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

namespace tvtest {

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
        const std::string program = testing_support::binDir() + "/" + argv[0];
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
        if (b != nullptr) return b;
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

// The raw recorder service and its control object.
class Recorder {
public:
    enum { SCRIPT = 1, TAKE = 2, EVENT = 3, CONNECTS = 5, DELAY = 6, MAX_IN_FLIGHT = 7 };

    struct Record {
        uint32_t code = 0;
        uint32_t flags = 0;
        std::vector<uint8_t> bytes;
    };

    explicit Recorder(int delayMs = 0) { start(delayMs); }

    void start(int delayMs = 0) {
        mChild.start({"tvclient-recorder", "--delay-ms", std::to_string(delayMs)});
        mControl = waitForService("tvclient.recorder");
    }
    // Waits for the TV-manager entry to be registered as well.
    bool waitRegistered() { return waitForService("halvo.TvManager") != nullptr; }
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
    int32_t connects() {
        Parcel data, reply;
        mControl->transact(CONNECTS, data, &reply);
        return reply.readInt32();
    }

private:
    Child mChild;
    sp<IBinder> mControl;
};

}  // namespace tvtest
