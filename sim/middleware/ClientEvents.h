// The clients of one simulated service and the events it sends them. Each client has a queue
// and a sender thread of its own: its events go out in the order posted, after the call that
// caused them returned, and a client that does not take them (a process without a thread pool,
// a stalled one) holds up nobody else. A client's queue is dropped when it dies.
#pragma once

#include <binder/IBinder.h>
#include <binder/IInterface.h>
#include <utils/RefBase.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

template <class IClient>
class ClientEvents {
public:
    using Send = std::function<void(IClient&)>;

    ClientEvents() : mWatcher(new Watcher(this)) {}
    ~ClientEvents() {
        mWatcher->detach();
        std::map<const void*, std::shared_ptr<Lane>> lanes;
        {
            std::lock_guard<std::mutex> l(mMutex);
            lanes.swap(mLanes);
        }
        for (auto& entry : lanes) entry.second->stop();
        for (auto& entry : lanes) entry.second->join();
        std::lock_guard<std::mutex> l(mMutex);
        for (auto& lane : mRetired) lane->join();
    }
    ClientEvents(const ClientEvents&) = delete;
    ClientEvents& operator=(const ClientEvents&) = delete;

    // A client that connected; a null one is ignored, one already known keeps its queue.
    void add(const android::sp<IClient>& client) {
        if (client == nullptr) return;
        android::sp<android::IBinder> binder = android::IInterface::asBinder(client);
        {
            std::lock_guard<std::mutex> l(mMutex);
            reapLocked();
            if (mLanes.count(binder.get()) != 0) return;
            std::shared_ptr<Lane> lane = std::make_shared<Lane>(client);
            lane->start(lane);
            mLanes[binder.get()] = lane;
        }
        // A client in another process is dropped by its death notice; one in this process (or
        // already dead) by the first event that finds it gone.
        if (binder->remoteBinder() != nullptr && binder->linkToDeath(mWatcher) == android::DEAD_OBJECT) drop(binder.get());
    }

    // A client that left (disconnected): its queue goes, it gets no more events.
    void remove(const android::sp<IClient>& client) {
        if (client != nullptr) drop(android::IInterface::asBinder(client).get());
    }

    // Every client still there.
    std::vector<android::sp<IClient>> clients() {
        std::vector<android::sp<IClient>> alive;
        std::lock_guard<std::mutex> l(mMutex);
        for (auto& entry : mLanes) {
            android::sp<IClient> c = entry.second->client.promote();
            if (c != nullptr) alive.push_back(c);
        }
        return alive;
    }

    // Queues `send` for `client` (a known one; others are ignored).
    void post(const android::sp<IClient>& client, Send send) {
        if (client == nullptr) return;
        std::shared_ptr<Lane> lane;
        {
            std::lock_guard<std::mutex> l(mMutex);
            auto it = mLanes.find(android::IInterface::asBinder(client).get());
            if (it == mLanes.end()) return;
            lane = it->second;
        }
        lane->push(std::move(send));
    }

    // Queues `send` for every client.
    void postAll(const Send& send) {
        std::vector<std::shared_ptr<Lane>> lanes;
        {
            std::lock_guard<std::mutex> l(mMutex);
            for (auto& entry : mLanes) lanes.push_back(entry.second);
        }
        for (auto& lane : lanes) lane->push(send);
    }

    // The number of clients with a queue, for tests.
    size_t lanes() {
        std::lock_guard<std::mutex> l(mMutex);
        reapLocked();
        return mLanes.size();
    }

private:
    // Its sender runs detached and holds the lane: a lane whose sender ended needs no join by an
    // owner that may never come (a published service lives as long as its process).
    struct Lane {
        explicit Lane(const android::sp<IClient>& c) : client(c) {}
        void start(const std::shared_ptr<Lane>& self) {
            std::thread([self] { self->run(); }).detach();
        }
        void push(Send send) {
            std::lock_guard<std::mutex> l(mutex);
            if (stopped) return;
            queue.push_back(std::move(send));
            cond.notify_all();
        }
        void stop() {
            std::lock_guard<std::mutex> l(mutex);
            stopped = true;
            queue.clear();
            cond.notify_all();
        }
        bool done() {
            std::lock_guard<std::mutex> l(mutex);
            return finished;
        }
        // Waits for the sender to end.
        void join() {
            std::unique_lock<std::mutex> l(mutex);
            cond.wait(l, [&] { return finished; });
        }
        void run() {
            for (;;) {
                Send send;
                {
                    std::unique_lock<std::mutex> l(mutex);
                    cond.wait(l, [&] { return stopped || !queue.empty(); });
                    if (stopped) break;
                    send = std::move(queue.front());
                    queue.pop_front();
                }
                android::sp<IClient> c = client.promote();
                if (c == nullptr) {
                    stop();
                    break;
                }
                send(*c);
            }
            std::lock_guard<std::mutex> l(mutex);
            finished = true;
            cond.notify_all();
        }

        android::wp<IClient> client;
        std::mutex mutex;
        std::condition_variable cond;
        std::deque<Send> queue;
        bool stopped = false;
        bool finished = false;
    };

    // Takes death notices for the helper; outlives it harmlessly when a notice is late.
    class Watcher : public android::IBinder::DeathRecipient {
    public:
        explicit Watcher(ClientEvents* owner) : mOwner(owner) {}
        void binderDied(const android::wp<android::IBinder>& who) override {
            std::lock_guard<std::mutex> l(mMutex);
            if (mOwner != nullptr) mOwner->drop(who.unsafe_get());
        }
        void detach() {
            std::lock_guard<std::mutex> l(mMutex);
            mOwner = nullptr;
        }

    private:
        std::mutex mMutex;
        ClientEvents* mOwner;
    };

    void drop(const void* key) {
        std::lock_guard<std::mutex> l(mMutex);
        auto it = mLanes.find(key);
        if (it == mLanes.end()) return;
        it->second->stop();
        mRetired.push_back(it->second);
        mLanes.erase(it);
    }
    // Lanes whose client is gone are retired; retired senders that ended are joined. A sender
    // still inside a send to a dead client ends when that send fails.
    void reapLocked() {
        for (auto it = mLanes.begin(); it != mLanes.end();) {
            if (it->second->done() || it->second->client.promote() == nullptr) {
                it->second->stop();
                mRetired.push_back(it->second);
                it = mLanes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = mRetired.begin(); it != mRetired.end();) {
            if ((*it)->done()) {
                (*it)->join();
                it = mRetired.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mMutex;
    std::map<const void*, std::shared_ptr<Lane>> mLanes;
    std::vector<std::shared_ptr<Lane>> mRetired;
    android::sp<Watcher> mWatcher;
};

}  // namespace sim
