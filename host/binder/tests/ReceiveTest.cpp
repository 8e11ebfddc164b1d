// What the runtime does with bytes that other processes send, fed to it directly: reference
// counts on the control channel and object tables of handles.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include <binder/BpBinder.h>
#include <testing/BoardRoot.h>

#include "Decode.h"
#include "ProcessImpl.h"
#include "Peers.h"

using namespace android;
using namespace binder_test;

namespace {

// Feeds hand-built messages and object tables straight into the runtime, inside the test's own
// process, and checks what it accepts. control() builds a bare header for controlBytes, idOf()
// finds the number by which a header names an object, and goneProcess() supplies a pid for a
// holder or owner that cannot answer. The last test checks that taking locks out of rank order
// aborts.
constexpr uint32_t kAcquire = 5, kRelease = 7;
constexpr uint32_t kTypeHandle = 0x73682a85;  // 's' 'h' '*' 0x85

std::vector<uint8_t> control(uint32_t kind, uint64_t target, uint64_t arg) {
    wire::MsgHeader h{};
    h.magic = 0x52444248;
    h.kind = kind;
    h.target = target;
    h.arg = arg;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&h);
    return std::vector<uint8_t>(b, b + sizeof(h));
}

// The id under which other processes know `b`.
uint64_t idOf(const sp<IBinder>& b) {
    // The parcel stores the binder as a flat object at its start; the cookie is what control
    // messages carry in `arg`.
    Parcel p;
    p.writeStrongBinder(b);
    flat_binder_object flat;
    memcpy(&flat, p.data(), sizeof(flat));
    return flat.cookie;
}

// A pid that no process has now (a child that has ended and been reaped).
pid_t goneProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    // Until it is reaped, the ended child would still occupy its pid.
    waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace

TEST(Receive, ReleaseCountsBeyondWhatIsHeldAreIgnored) {
    testing_support::ScopedBoardRoot root;
    std::atomic<int> destroyed{0};
    sp<Callback> obj = new Callback(&destroyed);
    const uint64_t id = idOf(obj);
    const pid_t holder = goneProcess();
    auto acquire = control(kAcquire, 1, id);
    ASSERT_TRUE(runtime::controlBytes(acquire.data(), acquire.size(), holder, -1));
    obj.clear();  // only `holder` keeps it now
    const int64_t forged[] = {INT64_MIN, -1, 0, 2, INT64_MAX};
    for (int64_t n : forged) {
        // A release carries its count in `target`. One reference is held, so 2 is refused whole
        // instead of being cut down to 1, which would destroy the object here.
        auto release = control(kRelease, static_cast<uint64_t>(n), id);
        EXPECT_TRUE(runtime::controlBytes(release.data(), release.size(), holder, -1)) << n;
        EXPECT_EQ(destroyed.load(), 0) << n;
    }
    // Another process holds nothing to release.
    auto other = control(kRelease, 1, id);
    EXPECT_TRUE(runtime::controlBytes(other.data(), other.size(), holder + 1, -1));
    EXPECT_EQ(destroyed.load(), 0);
    // The one valid release still works, so the refused ones left the count at 1.
    auto release = control(kRelease, 1, id);
    EXPECT_TRUE(runtime::controlBytes(release.data(), release.size(), holder, -1));
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(Receive, HandlesOfUnreachableProcessesAreReused) {
    testing_support::ScopedBoardRoot root;
    const pid_t gone = goneProcess();
    std::vector<int32_t> seen;
    for (uint64_t id = 1; id <= 300; id++) {
        // A new id each round calls for a new proxy; `b` and `p` end with the round.
        flat_binder_object flat{kTypeHandle, 0x17f, static_cast<uint64_t>(gone), id};
        const uint64_t offset = 0;
        Parcel p;
        ASSERT_EQ(runtime::adoptBytes(reinterpret_cast<const uint8_t*>(&flat), sizeof(flat),
                                      &offset, 1, &p),
                  NO_ERROR);
        sp<IBinder> b = p.readStrongBinder();
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->remoteBinder(), nullptr);
        EXPECT_FALSE(b->isBinderAlive());
        seen.push_back(b->remoteBinder()->handle());
    }
    // Each proxy went with its parcel: its handle was free for the next.
    EXPECT_EQ(seen.front(), seen.back());
}

TEST(Receive, WrappingObjectOffsetsAreRefused) {
    testing_support::ScopedBoardRoot root;
    std::vector<uint8_t> data(48, 0);
    // An object takes 24 of the 48 bytes. 2^64 - 8 plus 24 wraps to 16 and 2^64 - 24 plus 24 to 0,
    // which a plain end check would pass; 32 and 25 end at 56 and 49.
    const uint64_t offsets[] = {~0ull - 7, ~0ull - 23, 1ull << 63, 32, 25};
    for (uint64_t off : offsets) {
        Parcel p;
        EXPECT_EQ(runtime::adoptBytes(data.data(), data.size(), &off, 1, &p), BAD_VALUE) << off;
    }
}

TEST(LockOrder, LockTakenOutOfOrderAbortsInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "the order is checked in debug builds only";
#else
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    {
        lockorder::Held outer(Rank::Endpoint);
        lockorder::Held inner(Rank::Track);
    }
    EXPECT_DEATH(
            {
                lockorder::Held inner(Rank::Track);
                lockorder::Held outer(Rank::Endpoint);
            },
            "");
    // Equal ranks abort too, so a second lock must rank strictly after the one held.
    EXPECT_DEATH(
            {
                lockorder::Held first(Rank::PeerWrite);
                lockorder::Held second(Rank::PeerWrite);
            },
            "");
#endif
}
