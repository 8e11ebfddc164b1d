// The endpoint: this process's listening socket under the board root, and the I/O thread that
// accepts connections and reads the control channels without ever waiting on one peer.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "LockOrder.h"
#include "PeerSet.h"
#include "Wire.h"

namespace android {

// What the endpoint hands on; called on the I/O thread (prepare: under the endpoint's lock).
class EndpointEvents {
public:
    // Before the I/O thread starts; false fails the endpoint.
    virtual bool prepare() = 0;
    // A call channel that another process opened.
    virtual void callChannel(int fd, pid_t pid, uid_t uid) = 0;
    // A control channel that process `pid` opened: the peer it belongs to.
    virtual std::shared_ptr<Peer> controlChannel(pid_t pid) = 0;
    // One control message from `peer` (answers go to `fd`); false ends the channel.
    virtual bool controlMessage(const wire::MsgHeader& h, Peer* peer, int fd) = 0;
    // The last control channel of `peer` ended: the process is gone.
    virtual void peerEnded(const std::shared_ptr<Peer>& peer) = 0;

protected:
    ~EndpointEvents() = default;
};

class Endpoint {
public:
    Endpoint(pid_t self, EndpointEvents* events) : mSelf(self), mEvents(events) {}
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // Before the endpoint is made: this process is the service manager. False once it listens
    // as another process.
    bool becomeContextManager();
    bool isContextManager() const { return mContextManager.load(); }

    // Listening, with the I/O thread running, under the board root in force (every call that
    // carries binder objects passes here: without the lock while the root stays as it was).
    bool ensure();
    // Listening already (under some board root): enough for a call without objects, whose
    // receiver never needs this process's endpoint.
    bool running() const { return mReady.load(std::memory_order_acquire) != 0; }

    // The I/O thread reads a control channel this process opened to `peer` from now on.
    void watchControl(int fd, const std::shared_ptr<Peer>& peer);

private:
    // What the I/O thread watches. Its reads never wait: a header arrives in parts, kept here.
    struct IoItem {
        enum Type { LISTEN, HELLO, CONTROL } type;
        int fd;
        pid_t pid;
        uid_t uid;
        std::shared_ptr<Peer> peer;
        uint8_t header[sizeof(wire::MsgHeader)] = {};
        size_t have = 0;  // bytes of `header` received
        std::chrono::steady_clock::time_point deadline{};  // for the hello, or the header's rest
    };

    bool rootChanged();  // under mLock
    void publishRoot();  // under mLock: mRootSeen becomes mRootVariable
    void listenAgain();  // under mLock: listens in the board root now in force
    IoItem* watch(IoItem item);
    void ioLoop();
    void accept(IoItem* listener);
    int readHeader(IoItem* item, wire::MsgHeader* h);  // 1: one read, 0: not yet, -1: ended
    void handleHello(IoItem* item);
    void handleControl(IoItem* item);
    void endControl(IoItem* item);  // a control channel ends; the peer dies with its last
    void dropStalled();
    void closeItem(IoItem* item);
    void reapEndpoints();  // I/O thread: endpoints of processes seen to die, once unused

    const pid_t mSelf;
    EndpointEvents* const mEvents;
    std::atomic<bool> mContextManager{false};

    Mutex mLock;  // Rank::Endpoint
    bool mTried = false;
    bool mOk = false;
    std::string mDir;           // the folder listened in
    std::string mRootVariable;  // BOARD_ROOT as it was when mDir was last checked
    int mEpoll = -1;
    // Set under mLock once the endpoint is up: 1 context manager, 2 other process; then
    // mRootSeen is the BOARD_ROOT it listens under (kept in mRoots, never freed).
    std::atomic<int> mReady{0};
    std::atomic<const std::string*> mRootSeen{nullptr};
    std::vector<std::unique_ptr<const std::string>> mRoots;

    // The I/O thread's own: items with a deadline (silent new connections, started headers),
    // and the pids whose endpoint files are to go.
    std::unordered_set<IoItem*> mWaiting;
    std::vector<std::pair<pid_t, int>> mReap;  // pid, checks left
    bool mOutOfFds = false;
    TrackedSet<IoItem> mItems;
};

namespace runtime {
// Removes the endpoint files in `dir` whose process is gone (a killed process leaves its own).
void removeStaleEndpoints(const std::string& dir, pid_t self);
}  // namespace runtime

}  // namespace android
