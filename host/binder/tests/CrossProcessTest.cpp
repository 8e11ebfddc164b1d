// Binder between processes: the service runs in a child process, the test is the client.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <binder/BpBinder.h>
#include <binder_testing/ScopedServiceManager.h>
#include <testing/BoardRoot.h>

#include "Peers.h"

using namespace android;
using namespace binder_test;

namespace {

class CrossProcess : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("HOST_BINDER_LOOKUP_PAUSE_MS", "10", 1);
        ASSERT_TRUE(mSm.ready());
    }

    // Starts the scripted service in a child under `name` and returns its binder. Children
    // are forked before this process touches binder: start them all, then wait for them.
    sp<IBinder> startService(const char* name, std::unique_ptr<Child>* child) {
        fork(name, child);
        return waitService(name);
    }
    void fork(const char* name, std::unique_ptr<Child>* child) {
        *child = std::make_unique<Child>([name] { serveForever(name, new ScriptedService); });
    }

    testing_support::ScopedBoardRoot mRoot;
    testing_support::ScopedServiceManager mSm;
};

// The same, with the scripted service running in a child as "test.scripted"; its BLOCK calls
// say on mBlocked[0] when they hold their thread.
class CrossProcessService : public CrossProcess {
protected:
    void SetUp() override {
        CrossProcess::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(pipe(mBlocked), 0);
        const int blockedFd = mBlocked[1];
        mChild = std::make_unique<Child>(
                [blockedFd] { serveForever("test.scripted", new ScriptedService(blockedFd)); });
        close(mBlocked[1]);
        mSvc = waitService("test.scripted");
        ASSERT_NE(mSvc, nullptr);
    }
    void TearDown() override {
        mChild.reset();
        if (mBlocked[0] >= 0) close(mBlocked[0]);
    }

    int mBlocked[2] = {-1, -1};
    std::unique_ptr<Child> mChild;
    sp<IBinder> mSvc;
};

}  // namespace

TEST_F(CrossProcessService, CallsReturnResultsAndStatuses) {
    ASSERT_NE(mSvc->remoteBinder(), nullptr);
    EXPECT_EQ(mSvc->pingBinder(), NO_ERROR);
    EXPECT_TRUE(mSvc->isBinderAlive());

    Parcel data, reply;
    data.writeInt32(41);
    ASSERT_EQ(mSvc->transact(ECHO, data, &reply), NO_ERROR);
    EXPECT_EQ(reply.readInt32(), 42);
    EXPECT_STREQ(reply.readString8().string(), "echo");

    // Every status comes back as the service returned it; positive ones with their reply.
    struct Case {
        int32_t status;
        int32_t firstReplyWord;
    } cases[] = {{0, 77}, {1, 77}, {45, 77}, {-1, 0}, {UNKNOWN_TRANSACTION, 0}};
    for (const Case& c : cases) {
        Parcel d, r;
        d.writeInt32(c.status);
        EXPECT_EQ(mSvc->transact(RETURN_STATUS, d, &r), c.status);
        EXPECT_EQ(r.readInt32(), c.firstReplyWord) << c.status;
    }

    Parcel none, r2;
    EXPECT_EQ(mSvc->transact(0x00abcdef, none, &r2), UNKNOWN_TRANSACTION);
    // The default handler answers the interface query with the (empty) descriptor.
    EXPECT_EQ(mSvc->getInterfaceDescriptor().size(), 0u);

    // The caller's identity comes from the socket.
    Parcel e, who;
    ASSERT_EQ(mSvc->transact(CALLER, e, &who), NO_ERROR);
    EXPECT_EQ(who.readInt32(), getpid());
    EXPECT_EQ(static_cast<uid_t>(who.readInt32()), getuid());
}

TEST_F(CrossProcessService, BusyPoolGrowsForTheNextCall) {
    // Two calls that never return keep two pool threads busy; a third still gets an answer.
    std::vector<std::thread> blocked;
    for (int i = 0; i < 2; i++) {
        blocked.emplace_back([svc = mSvc] {
            Parcel d, r;
            svc->transact(BLOCK, d, &r);
        });
    }
    ASSERT_TRUE(bytesArrive(mBlocked[0], 2));
    expectEcho(mSvc, 3);
    mChild->kill();
    for (std::thread& t : blocked) t.join();
}

TEST_F(CrossProcess, FullPoolAnswersANewCallerWhileAThreadWaitsOnAQuietOne) {
    // Two pool threads. The one that served the quiet caller may wait on that caller's channel
    // for its next call; with the other one blocked, a new caller must still get an answer.
    int holds[2];
    ASSERT_EQ(pipe(holds), 0);
    std::unique_ptr<Child> child = std::make_unique<Child>([&holds] {
        ProcessState::self()->setThreadPoolMaxThreadCount(1);
        serveForever("test.small", new ScriptedService(holds[1]));
    });
    close(holds[1]);
    sp<IBinder> svc = waitService("test.small");
    ASSERT_NE(svc, nullptr);

    std::mutex m;
    std::condition_variable cv;
    bool quit = false;
    std::atomic<bool> quietCalled{false}, answered{false};
    // Keeps its channel open, without calling again, until the end.
    std::thread quiet([&] {
        expectEcho(svc, 1);
        quietCalled = true;
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return quit; });
    });
    ASSERT_TRUE(eventually([&] { return quietCalled.load(); }));
    std::thread blocked([svc] {
        Parcel d, r;
        svc->transact(BLOCK, d, &r);
    });
    // The pool is full from here on: one thread blocked, the other free or on the quiet channel.
    EXPECT_TRUE(bytesArrive(holds[0], 1));
    close(holds[0]);
    std::thread fresh([&] {
        expectEcho(svc, 5);
        answered = true;
    });
    EXPECT_TRUE(eventually([&] { return answered.load(); }, 10000));
    child->kill();  // ends the blocked call (and the new one, had it hung)
    {
        std::lock_guard<std::mutex> l(m);
        quit = true;
    }
    cv.notify_all();
    quiet.join();
    blocked.join();
    fresh.join();
}

TEST_F(CrossProcess, ServiceManagerListsReplacesAndLooksUp) {
    std::unique_ptr<Child> a, b;
    fork("test.a", &a);
    fork("test.b", &b);
    sp<IBinder> first = waitService("test.a");
    ASSERT_NE(first, nullptr);
    sp<IBinder> second = waitService("test.b");
    ASSERT_NE(second, nullptr);
    Vector<String16> names = defaultServiceManager()->listServices();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], String16("test.a"));
    EXPECT_EQ(names[1], String16("test.b"));

    // A second registration under a taken name replaces the first.
    ASSERT_EQ(defaultServiceManager()->addService(String16("test.a"), second), NO_ERROR);
    EXPECT_EQ(defaultServiceManager()->checkService(String16("test.a")), second);

    // An absent name: getService gives up after its tries.
    EXPECT_EQ(defaultServiceManager()->getService(String16("test.none")), nullptr);
    sp<IBinder> viaGet = defaultServiceManager()->getService(String16("test.b"));
    EXPECT_EQ(viaGet, second);
}

TEST_F(CrossProcess, ServiceOfADeadProcessLeavesTheList) {
    std::unique_ptr<Child> child;
    ASSERT_NE(startService("test.gone", &child), nullptr);
    child->kill();
    // The lookup turns empty as soon as the binder it hands out is unreachable, which can be
    // before the obituary has reached the service manager: wait for the list itself.
    EXPECT_TRUE(eventually([] { return defaultServiceManager()->listServices().size() == 0u; }));
    EXPECT_EQ(defaultServiceManager()->checkService(String16("test.gone")), nullptr);
}

TEST_F(CrossProcessService, CallBackThroughAClientBinder) {
    sp<Callback> cb = new Callback;
    Parcel data, reply;
    data.writeStrongBinder(cb);
    data.writeInt32(21);
    // No pool in this process: the call-back runs on this thread, which waits for its call.
    ASSERT_EQ(mSvc->transact(CALL_BACK, data, &reply), NO_ERROR);
    EXPECT_EQ(reply.readInt32(), 42);
    EXPECT_EQ(cb->lastTid.load(), tid());
}

TEST_F(CrossProcessService, NestedCallBacksStayOnTheWaitingThreads) {
    sp<Callback> cb = new Callback;
    Parcel data, reply;
    data.writeStrongBinder(cb);
    data.writeInt32(4);
    ASSERT_EQ(mSvc->transact(NESTED, data, &reply), NO_ERROR);
    const pid_t serviceTid = reply.readInt32();
    EXPECT_GT(serviceTid, 0);
    ASSERT_EQ(cb->nestedTids.size(), 4u);
    for (pid_t t : cb->nestedTids) EXPECT_EQ(t, tid());
}

TEST_F(CrossProcessService, LocalObjectComesBackAsItselfAndLivesWhileHeld) {
    std::atomic<int> destroyed{0};
    {
        sp<Callback> cb = new Callback(&destroyed);
        Parcel data, reply;
        data.writeStrongBinder(cb);
        ASSERT_EQ(mSvc->transact(HOLD, data, &reply), NO_ERROR);
        Parcel none, back;
        ASSERT_EQ(mSvc->transact(GIVE_HELD, none, &back), NO_ERROR);
        sp<IBinder> same = back.readStrongBinder();
        EXPECT_EQ(same.get(), static_cast<IBinder*>(cb.get()));
        EXPECT_NE(same->localBinder(), nullptr);
    }
    // Only the other process holds it now.
    usleep(50 * 1000);
    EXPECT_EQ(destroyed.load(), 0);
    Parcel none, reply;
    ASSERT_EQ(mSvc->transact(DROP_HELD, none, &reply), NO_ERROR);
    EXPECT_TRUE(eventually([&] { return destroyed.load() == 1; }));
}

TEST_F(CrossProcessService, ObjectHeldByAProcessIsReleasedWhenItDies) {
    std::atomic<int> destroyed{0};
    {
        sp<Callback> cb = new Callback(&destroyed);
        Parcel data, reply;
        data.writeStrongBinder(cb);
        ASSERT_EQ(mSvc->transact(HOLD, data, &reply), NO_ERROR);
    }
    usleep(20 * 1000);
    EXPECT_EQ(destroyed.load(), 0);
    mChild->kill();
    EXPECT_TRUE(eventually([&] { return destroyed.load() == 1; }));
}

TEST_F(CrossProcess, OneProxyPerRemoteObjectAndThirdProcessBinders) {
    std::unique_ptr<Child> b, c;
    fork("test.b", &b);
    fork("test.c", &c);
    sp<IBinder> svc = waitService("test.b");
    sp<IBinder> third = waitService("test.c");
    ASSERT_NE(svc, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(defaultServiceManager()->checkService(String16("test.c")), third);

    // Hand C's object to B; B calls C directly.
    Parcel data, reply;
    data.writeStrongBinder(third);
    ASSERT_EQ(svc->transact(HOLD, data, &reply), NO_ERROR);
    Parcel n, r;
    n.writeInt32(9);
    ASSERT_EQ(svc->transact(CALL_HELD, n, &r), NO_ERROR);
    EXPECT_EQ(r.readInt32(), 10);

    // Back from B it is still this process's one proxy of C's object.
    Parcel none, back;
    ASSERT_EQ(svc->transact(GIVE_HELD, none, &back), NO_ERROR);
    EXPECT_EQ(back.readStrongBinder(), third);

    // B's reference keeps working after this process lets go of its own.
    third.clear();
    back.freeData();
    Parcel n2, r2;
    n2.writeInt32(1);
    ASSERT_EQ(svc->transact(CALL_HELD, n2, &r2), NO_ERROR);
    EXPECT_EQ(r2.readInt32(), 2);
}

// A thread keeps its last call's target; a handle that another object takes over once the first
// one's proxy went must reach the new object.
TEST_F(CrossProcess, HandleTakenOverByAnotherObjectReachesIt) {
    std::unique_ptr<Child> b, c;
    fork("test.b", &b);
    fork("test.c", &c);
    sp<IBinder> svc = waitService("test.b");
    ASSERT_NE(svc, nullptr);
    ASSERT_TRUE(waitService("test.c") != nullptr);  // its proxy goes again at once
    std::atomic<int> destroyed{0};
    sp<IBinder> cb = new Callback(&destroyed);
    Parcel data, reply;
    data.writeStrongBinder(cb);
    ASSERT_EQ(svc->transact(HOLD, data, &reply), NO_ERROR);  // only B holds something
    const int32_t handle = svc->remoteBinder()->handle();
    expectEcho(svc, 1);
    svc.clear();

    sp<IBinder> other = waitService("test.c");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->remoteBinder()->handle(), handle);  // the case under test
    Parcel none, back;
    ASSERT_EQ(IPCThreadState::self()->transact(handle, GIVE_HELD, none, &back, 0), NO_ERROR);
    EXPECT_EQ(back.readStrongBinder(), nullptr);  // C's answer, not B's
}

TEST_F(CrossProcessService, OneWayCallsToOneObjectRunInOrder) {
    constexpr int kPerSender = 150;
    auto send = [&](int sender) {
        for (int i = 0; i < kPerSender; i++) {
            Parcel d;
            d.writeInt32(sender);
            d.writeInt32(i);
            ASSERT_EQ(mSvc->transact(RECORD, d, nullptr, IBinder::FLAG_ONEWAY), NO_ERROR);
        }
    };
    std::thread other(send, 1);
    send(0);
    other.join();
    std::vector<std::pair<int32_t, int32_t>> seen;
    ASSERT_TRUE(eventually([&] {
        Parcel none, r;
        if (mSvc->transact(RECORDS, none, &r) != NO_ERROR) return false;
        const int32_t count = r.readInt32();
        if (count < 2 * kPerSender) return false;
        seen.clear();
        for (int32_t i = 0; i < count; i++) {
            const int32_t s = r.readInt32();
            seen.push_back({s, r.readInt32()});
        }
        return true;
    }));
    int next[2] = {0, 0};
    for (auto& e : seen) {
        ASSERT_TRUE(e.first == 0 || e.first == 1);
        EXPECT_EQ(e.second, next[e.first]) << "sender " << e.first;
        next[e.first] = e.second + 1;
    }
    EXPECT_EQ(next[0], kPerSender);
    EXPECT_EQ(next[1], kPerSender);
}

TEST_F(CrossProcessService, NothingArrivesBeforeThePoolStarts) {
    sp<Callback> cb = new Callback;
    Parcel d, r;
    d.writeStrongBinder(cb);
    d.writeInt32(5);
    ASSERT_EQ(mSvc->transact(ONEWAY_BACK, d, &r), NO_ERROR);
    EXPECT_FALSE(cb->waitRecords(1, 150));
    ProcessState::self()->startThreadPool();
    ASSERT_TRUE(cb->waitRecords(1, 5000));
    std::lock_guard<std::mutex> l(cb->mLock);
    EXPECT_EQ(cb->records[0], 5);
}

TEST_F(CrossProcessService, KilledServiceFailsPendingAndLaterCallsAndSendsOneObituary) {
    ProcessState::self()->startThreadPool();
    sp<DeathCounter> deaths = new DeathCounter;
    sp<DeathCounter> second = new DeathCounter;
    ASSERT_EQ(mSvc->linkToDeath(deaths), NO_ERROR);
    ASSERT_EQ(mSvc->linkToDeath(second, reinterpret_cast<void*>(1)), NO_ERROR);

    std::atomic<status_t> pending{NO_ERROR};
    std::atomic<size_t> replySize{99};
    std::thread caller([&] {
        Parcel d, r;
        r.writeInt32(123);  // whatever was there goes
        pending = mSvc->transact(BLOCK, d, &r);
        replySize = r.dataSize();
    });
    EXPECT_TRUE(bytesArrive(mBlocked[0], 1));
    mChild->kill();
    caller.join();
    EXPECT_EQ(pending.load(), DEAD_OBJECT);
    EXPECT_EQ(replySize.load(), 0u);

    ASSERT_TRUE(deaths->waitDeaths(1, 5000));
    ASSERT_TRUE(second->waitDeaths(1, 5000));
    usleep(50 * 1000);
    EXPECT_EQ(deaths->count(), 1);
    EXPECT_EQ(second->count(), 1);
    EXPECT_TRUE(deaths->onPoolThread);
    EXPECT_EQ(deaths->lastWho.promote(), mSvc);

    EXPECT_FALSE(mSvc->isBinderAlive());
    Parcel d, r;
    EXPECT_EQ(mSvc->transact(ECHO, d, &r), DEAD_OBJECT);
    EXPECT_EQ(mSvc->pingBinder(), DEAD_OBJECT);
    EXPECT_EQ(mSvc->linkToDeath(new DeathCounter), DEAD_OBJECT);
}

TEST_F(CrossProcessService, UnlinkedRecipientHearsNothing) {
    ProcessState::self()->startThreadPool();
    sp<DeathCounter> kept = new DeathCounter;
    sp<DeathCounter> dropped = new DeathCounter;
    int cookie = 0;
    ASSERT_EQ(mSvc->linkToDeath(kept), NO_ERROR);
    ASSERT_EQ(mSvc->linkToDeath(dropped, &cookie, 0), NO_ERROR);
    // Other flags, or no recipient and another cookie: not found.
    EXPECT_EQ(mSvc->unlinkToDeath(dropped, &cookie, 1), NAME_NOT_FOUND);
    EXPECT_EQ(mSvc->unlinkToDeath(nullptr, reinterpret_cast<void*>(2), 0), NAME_NOT_FOUND);
    // No recipient named: the cookie finds it.
    wp<IBinder::DeathRecipient> out;
    EXPECT_EQ(mSvc->unlinkToDeath(nullptr, &cookie, 0, &out), NO_ERROR);
    EXPECT_EQ(out.promote(), dropped);
    mChild->kill();
    ASSERT_TRUE(kept->waitDeaths(1, 5000));
    usleep(50 * 1000);
    EXPECT_EQ(dropped->count(), 0);
    EXPECT_EQ(mSvc->unlinkToDeath(kept), DEAD_OBJECT);
}

TEST_F(CrossProcessService, OversizedMessagesFail) {
    const size_t limit = 1024 * 1024 - 8 * 1024;
    {
        Parcel big, r;
        big.writeInplace(limit + 4);
        EXPECT_EQ(mSvc->transact(ECHO, big, &r), FAILED_TRANSACTION);
    }
    {
        Parcel n, r;
        n.writeInt32(static_cast<int32_t>(limit + 4));
        EXPECT_EQ(mSvc->transact(BIG_REPLY, n, &r), FAILED_TRANSACTION);
        EXPECT_EQ(r.dataSize(), 0u);
    }
    {
        Parcel n, r;
        n.writeInt32(256 * 1024);
        ASSERT_EQ(mSvc->transact(BIG_REPLY, n, &r), NO_ERROR);
        ASSERT_EQ(r.dataSize(), 256u * 1024u);
        EXPECT_EQ(r.data()[256 * 1024 - 1], 0x5a);
    }
    expectEcho(mSvc, 1);
}

TEST_F(CrossProcess, ContextObjectWithoutServiceManagerFailsSoftly) {
    mSm.stop();
    sp<IServiceManager> sm = defaultServiceManager();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->checkService(String16("x")), nullptr);
    EXPECT_EQ(sm->getService(String16("x")), nullptr);
    EXPECT_EQ(sm->listServices().size(), 0u);
}

TEST_F(CrossProcess, ChildForkedAfterBinderUseGetsItsOwnIdentity) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer stops a child that starts threads after such a fork";
#endif
    ASSERT_EQ(defaultServiceManager()->checkService(String16("test.late")), nullptr);
    std::unique_ptr<Child> child;
    sp<IBinder> svc = startService("test.late", &child);
    ASSERT_NE(svc, nullptr);
    Parcel d, r;
    ASSERT_EQ(svc->transact(CALLER, d, &r), NO_ERROR);
    Parcel self;
    self.writeStrongBinder(svc);
    flat_binder_object flat;
    memcpy(&flat, self.data(), sizeof(flat));
    EXPECT_EQ(static_cast<pid_t>(flat.binder), child->pid());
    d.writeInt32(1);
    ASSERT_EQ(svc->transact(ECHO, d, &r), NO_ERROR);
}

TEST_F(CrossProcess, OneWayCallWithABinderReturnsAtOnceAndTheBinderArrives) {
    // One service serves; the other registers and never serves anything.
    std::unique_ptr<Child> serving, idle;
    fork("test.serving", &serving);
    idle = std::make_unique<Child>([] {
        defaultServiceManager()->addService(String16("test.idle"), new ScriptedService);
        for (;;) pause();
    });
    sp<IBinder> svc = waitService("test.serving");
    sp<IBinder> deaf = waitService("test.idle");
    ASSERT_NE(svc, nullptr);
    ASSERT_NE(deaf, nullptr);

    // Shared, not on this stack: a call that does not return in time must not write into a
    // finished test.
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread([deaf, returned] {
        sp<Callback> cb = new Callback;
        Parcel d;
        d.writeStrongBinder(cb);
        deaf->transact(HOLD, d, nullptr, IBinder::FLAG_ONEWAY);
        *returned = true;
    }).detach();
    EXPECT_TRUE(eventually([&] { return returned->load(); }, 5000));

    std::atomic<int> destroyed{0};
    sp<Callback> cb = new Callback(&destroyed);
    IBinder* raw = cb.get();
    {
        Parcel d;
        d.writeStrongBinder(cb);
        ASSERT_EQ(svc->transact(HOLD, d, nullptr, IBinder::FLAG_ONEWAY), NO_ERROR);
    }
    cb.clear();  // only the message and then the service keep it now
    sp<IBinder> back;
    ASSERT_TRUE(eventually([&] {
        Parcel none, r;
        if (svc->transact(GIVE_HELD, none, &r) != NO_ERROR) return false;
        back = r.readStrongBinder();
        return back != nullptr;
    }));
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(destroyed.load(), 0);
}

TEST_F(CrossProcess, ChildForkedAfterBinderUseTakesItsEndpointAlongAtExit) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer stops a child that starts threads after such a fork";
#endif
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak checker at the child's exit counts the parent's runtime state, "
                    "dropped by the fork, as leaked and changes the exit status";
#endif
    ASSERT_EQ(defaultServiceManager()->checkService(String16("test.short")), nullptr);
    ASSERT_TRUE(std::filesystem::exists(mRoot / ("/dev/binder/" + std::to_string(getpid()))));
    Child child([] {
        defaultServiceManager()->addService(String16("test.short"), new ScriptedService);
        exit(0);
    });
    const std::string endpoint = mRoot / ("/dev/binder/" + std::to_string(child.pid()));
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(endpoint));
}

TEST_F(CrossProcess, RestartedServiceManagerIsFoundOnTheNextCall) {
    // The child is forked before this process uses binder; it registers once told to.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    Child child([&go] {
        char c;
        if (read(go[0], &c, 1) != 1) _exit(1);
        serveForever("test.after", new ScriptedService);
    });
    close(go[0]);
    sp<Callback> mine = new Callback;
    ASSERT_EQ(defaultServiceManager()->addService(String16("test.mine"), mine), NO_ERROR);
    sp<IServiceManager> before = defaultServiceManager();
    mSm.stop();
    ASSERT_TRUE(eventually([&] { return !IInterface::asBinder(before)->isBinderAlive(); }));
    EXPECT_EQ(defaultServiceManager()->checkService(String16("test.mine")), nullptr);
    testing_support::ScopedServiceManager again;
    ASSERT_TRUE(again.ready());
    // The new one starts empty; what this process published comes back by itself.
    EXPECT_TRUE(eventually([&] {
        return defaultServiceManager()->checkService(String16("test.mine")) == mine;
    }));
    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    sp<IBinder> svc = waitService("test.after");
    ASSERT_NE(svc, nullptr);
    expectEcho(svc, 4);
    Vector<String16> names = defaultServiceManager()->listServices();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], String16("test.after"));
    EXPECT_EQ(names[1], String16("test.mine"));
}
