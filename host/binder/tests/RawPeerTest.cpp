// A peer that speaks the socket protocol by hand (from its description in src/Wire.h, not
// through the runtime): malformed and oversized messages, and peers of another uid.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <binder_testing/ScopedServiceManager.h>
#include <testing/BoardRoot.h>

#include "Peers.h"

using namespace android;
using namespace binder_test;

namespace {

// Header of every message: 8 little-endian 32-bit words, then two 64-bit words.
struct RawHeader {
    uint32_t magic = 0x52444248;
    uint32_t kind = 0;
    uint32_t code = 0;
    uint32_t flags = 0;
    int32_t status = 0;
    uint32_t dataSize = 0;
    uint32_t objCount = 0;
    uint32_t reserved = 0;
    uint64_t target = 0;
    uint64_t arg = 0;
};
static_assert(sizeof(RawHeader) == 48, "header");

constexpr uint32_t kHello = 1, kTransaction = 2, kReply = 3, kAcquire = 5, kAcquireDone = 6;
constexpr uint64_t kControlChannel = 1, kCallChannel = 2;
constexpr uint32_t kTypeHandle = 0x73682a85;  // 's' 'h' '*' 0x85

struct RawObject {
    uint32_t type;
    uint32_t flags;
    uint64_t owner;
    uint64_t id;
};

int rawConnect(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return -1;
    }
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    return fd;
}

bool rawSend(int fd, const RawHeader& h, const void* data = nullptr,
             const std::vector<uint64_t>& offsets = {}) {
    std::string buf(reinterpret_cast<const char*>(&h), sizeof(h));
    if (data != nullptr) buf.append(static_cast<const char*>(data), h.dataSize);
    buf.append(reinterpret_cast<const char*>(offsets.data()), offsets.size() * 8);
    return send(fd, buf.data(), buf.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(buf.size());
}

// Opens the connection as channel `use`.
bool hello(int fd, uint64_t use) {
    RawHeader h;
    h.kind = kHello;
    h.arg = use;
    return rawSend(fd, h);
}

// The reply's header and data; false when the connection ended instead.
bool rawReply(int fd, RawHeader* h, std::vector<uint8_t>* data) {
    if (recv(fd, h, sizeof(*h), MSG_WAITALL) != static_cast<ssize_t>(sizeof(*h))) return false;
    data->resize(h->dataSize);
    if (h->dataSize > 0 &&
        recv(fd, data->data(), h->dataSize, MSG_WAITALL) != static_cast<ssize_t>(h->dataSize)) {
        return false;
    }
    std::vector<uint64_t> offs(h->objCount);
    if (h->objCount > 0) recv(fd, offs.data(), h->objCount * 8, MSG_WAITALL);
    return true;
}

// The reply's first int32, from a REPLY with status 0.
::testing::AssertionResult replyWord(int fd, int32_t* out) {
    RawHeader h;
    std::vector<uint8_t> data;
    if (!rawReply(fd, &h, &data)) return ::testing::AssertionFailure() << "no reply";
    if (h.kind != kReply || h.status != 0 || data.size() < 4) {
        return ::testing::AssertionFailure() << "kind " << h.kind << " status " << h.status
                                             << " size " << data.size();
    }
    memcpy(out, data.data(), 4);
    return ::testing::AssertionSuccess();
}

// The other side closed (a reset counts: it closed with our bytes unread).
bool closedByPeer(int fd) {
    char c;
    const ssize_t r = recv(fd, &c, 1, 0);
    return r == 0 || (r < 0 && errno == ECONNRESET);
}

class RawPeer : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("HOST_BINDER_LOOKUP_PAUSE_MS", "10", 1);
        ASSERT_TRUE(mSm.ready());
        mChild = std::make_unique<Child>([] { serveForever("test.raw", new ScriptedService); });
        mService = waitService("test.raw");
        ASSERT_NE(mService, nullptr);
        // Where the object lives, as any parcel that carries it says.
        Parcel p;
        p.writeStrongBinder(mService);
        RawObject obj;
        memcpy(&obj, p.data(), sizeof(obj));
        mOwner = obj.owner;
        mId = obj.id;
        ASSERT_EQ(static_cast<pid_t>(mOwner), mChild->pid());
        mPath = mRoot / ("/dev/binder/" + std::to_string(mOwner));
    }

    int openCall() {
        const int fd = rawConnect(mPath);
        if (fd >= 0) hello(fd, kCallChannel);
        return fd;
    }

    // ECHO 5 by hand on a new call channel: 6 comes back.
    void echoOnANewChannel() {
        const int fd = openCall();
        ASSERT_GE(fd, 0);
        const int32_t v = 5;
        ASSERT_TRUE(rawSend(fd, transaction(ECHO, 4, 0), &v));
        int32_t got;
        ASSERT_TRUE(replyWord(fd, &got));
        EXPECT_EQ(got, 6);
        close(fd);
    }

    RawHeader transaction(uint32_t code, size_t size, size_t objects) {
        RawHeader h;
        h.kind = kTransaction;
        h.code = code;
        h.target = mId;
        h.dataSize = static_cast<uint32_t>(size);
        h.objCount = static_cast<uint32_t>(objects);
        return h;
    }

    testing_support::ScopedBoardRoot mRoot;
    testing_support::ScopedServiceManager mSm;
    std::unique_ptr<Child> mChild;
    sp<IBinder> mService;
    uint64_t mOwner = 0;
    uint64_t mId = 0;
    std::string mPath;
};

}  // namespace

TEST_F(RawPeer, WellFormedCallIsAnswered) { echoOnANewChannel(); }

TEST_F(RawPeer, MalformedObjectTablesAreRefused) {
    struct Case {
        const char* name;
        size_t dataSize;
        std::vector<uint64_t> offsets;
        std::vector<RawObject> objects;  // placed at the offsets that are in range
    };
    const RawObject good{kTypeHandle, 0x17f, mOwner, mId};
    const Case cases[] = {
        {"unaligned offset", 32, {2}, {good}},
        {"object past the data", 24, {8}, {good}},
        {"offset far past the data", 24, {1ull << 40}, {good}},
        {"offset that wraps past 2^64", 24, {~0ull - 7}, {good}},
        {"overlapping objects", 48, {0, 12}, {good, good}},
        {"offsets out of order", 48, {24, 0}, {good, good}},
        {"unknown object type", 24, {0}, {{0x12345678, 0, mOwner, mId}}},
        {"forged object id", 24, {0}, {{kTypeHandle, 0, mOwner, 999999}}},
        {"no owner", 24, {0}, {{kTypeHandle, 0, 0, mId}}},
        {"owner beyond any pid", 24, {0}, {{kTypeHandle, 0, 1ull << 33, 1}}},
    };
    const int fd = openCall();
    ASSERT_GE(fd, 0);
    for (const Case& c : cases) {
        std::vector<uint8_t> data(c.dataSize, 0);
        for (size_t i = 0; i < c.offsets.size(); i++) {
            if (c.offsets[i] <= c.dataSize && c.dataSize - c.offsets[i] >= sizeof(RawObject)) {
                memcpy(data.data() + c.offsets[i], &c.objects[i], sizeof(RawObject));
            }
        }
        ASSERT_TRUE(rawSend(fd, transaction(HOLD, c.dataSize, c.offsets.size()), data.data(),
                            c.offsets))
                << c.name;
        RawHeader h;
        std::vector<uint8_t> reply;
        ASSERT_TRUE(rawReply(fd, &h, &reply)) << c.name;
        EXPECT_EQ(h.kind, kReply) << c.name;
        EXPECT_EQ(h.status, FAILED_TRANSACTION) << c.name;
        EXPECT_EQ(reply.size(), 0u) << c.name;
    }
    // A transaction to an object the process does not have.
    RawHeader h = transaction(ECHO, 0, 0);
    h.target = 424242;
    ASSERT_TRUE(rawSend(fd, h));
    std::vector<uint8_t> reply;
    ASSERT_TRUE(rawReply(fd, &h, &reply));
    EXPECT_EQ(h.status, DEAD_OBJECT);
    close(fd);
    expectEcho(mService, 7);
}

TEST_F(RawPeer, OversizedOrGarbledMessagesEndTheConnection) {
    struct Case {
        const char* name;
        RawHeader header;
    };
    RawHeader huge = transaction(ECHO, 2 * 1024 * 1024, 0);
    RawHeader justOver = transaction(ECHO, 1024 * 1024 - 8 * 1024 + 4, 0);
    RawHeader manyObjects = transaction(ECHO, 8, 200000);
    RawHeader badMagic = transaction(ECHO, 0, 0);
    badMagic.magic = 0xdeadbeef;
    const Case cases[] = {{"2 MiB of data", huge},
                          {"just over the limit", justOver},
                          {"object table over the limit", manyObjects},
                          {"bad magic", badMagic}};
    for (const Case& c : cases) {
        const int fd = openCall();
        ASSERT_GE(fd, 0) << c.name;
        ASSERT_TRUE(rawSend(fd, c.header)) << c.name;
        EXPECT_TRUE(closedByPeer(fd)) << c.name;
        close(fd);
    }
    // A control channel that sends garbage is dropped too, and does not kill the service.
    const int ctl = rawConnect(mPath);
    ASSERT_GE(ctl, 0);
    ASSERT_TRUE(hello(ctl, kControlChannel));
    RawHeader junk = transaction(ECHO, 16, 0);
    ASSERT_TRUE(rawSend(ctl, junk));
    EXPECT_TRUE(closedByPeer(ctl));
    close(ctl);
    // A connection that never says what it is for.
    const int mute = rawConnect(mPath);
    ASSERT_GE(mute, 0);
    expectEcho(mService, 7);
    close(mute);
    expectEcho(mService, 7);
}

TEST_F(RawPeer, OtherUidIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another uid";
    // Open the folder and the socket to everyone, so that only the credential check is left.
    chmod(mRoot.path().c_str(), 0755);
    chmod((mRoot / "/dev").c_str(), 0755);
    chmod((mRoot / "/dev/binder").c_str(), 0755);
    chmod(mPath.c_str(), 0777);
    Child other([this] {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        const int fd = rawConnect(mPath);
        if (fd < 0) _exit(4);
        // Either may fail: the service may have closed the connection already.
        hello(fd, kCallChannel);
        rawSend(fd, transaction(ECHO, 0, 0));
        _exit(closedByPeer(fd) ? 0 : 1);
    });
    const int status = other.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expectEcho(mService, 7);
}

TEST_F(RawPeer, ServiceManagerRefusesAServiceWhoseProcessIsGone) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    // ADD_SERVICE (3) to the context object, by hand: token, name, a handle of `gone`, 0.
    Parcel p;
    p.writeInterfaceToken(String16("android.os.IServiceManager"));
    p.writeString16(String16("test.orphan"));
    const uint64_t at = p.dataPosition();
    const RawObject orphan{kTypeHandle, 0x17f, static_cast<uint64_t>(gone), 1};
    p.write(&orphan, sizeof(orphan));
    p.writeInt32(0);
    const int fd = rawConnect(mRoot / "/dev/binder/servicemanager");
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(hello(fd, kCallChannel));
    RawHeader h;
    h.kind = kTransaction;
    h.code = 3;
    h.dataSize = static_cast<uint32_t>(p.dataSize());
    h.objCount = 1;
    ASSERT_TRUE(rawSend(fd, h, p.data(), {at}));
    int32_t result;
    ASSERT_TRUE(replyWord(fd, &result));
    EXPECT_EQ(result, DEAD_OBJECT);
    close(fd);
    Vector<String16> names = defaultServiceManager()->listServices();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], String16("test.raw"));
}

TEST_F(RawPeer, PeerStallingMidMessageHoldsUpNobody) {
    // A control channel that stops 6 bytes into a header, and a connection that says nothing.
    const int stalled = rawConnect(mPath);
    ASSERT_GE(stalled, 0);
    ASSERT_TRUE(hello(stalled, kControlChannel));
    RawHeader part;
    part.kind = kAcquire;
    ASSERT_EQ(send(stalled, &part, 6, MSG_NOSIGNAL), 6);
    const int mute = rawConnect(mPath);
    ASSERT_GE(mute, 0);

    // A new call channel is answered (each read waits 5 s at most).
    echoOnANewChannel();
    if (HasFatalFailure()) return;
    // The service takes a reference on this process's object: its I/O thread reads the answer.
    sp<Callback> cb = new Callback;
    Parcel d, r;
    d.writeStrongBinder(cb);
    d.writeInt32(21);
    ASSERT_EQ(mService->transact(CALL_BACK, d, &r), NO_ERROR);
    EXPECT_EQ(r.readInt32(), 42);

    // A header that arrives in two parts is answered whole; every field of the answer.
    const int ctl = rawConnect(mPath);
    ASSERT_GE(ctl, 0);
    ASSERT_TRUE(hello(ctl, kControlChannel));
    RawHeader acquire;
    acquire.kind = kAcquire;
    acquire.target = 0x0102030405060708;  // sequence number
    acquire.arg = 999999;                 // an id the service never gave out
    const char* raw = reinterpret_cast<const char*>(&acquire);
    ASSERT_EQ(send(ctl, raw, 20, MSG_NOSIGNAL), 20);
    usleep(20 * 1000);
    ASSERT_EQ(send(ctl, raw + 20, 28, MSG_NOSIGNAL), 28);
    RawHeader done;
    ASSERT_EQ(recv(ctl, &done, sizeof(done), MSG_WAITALL), static_cast<ssize_t>(sizeof(done)));
    EXPECT_EQ(done.magic, 0x52444248u);
    EXPECT_EQ(done.kind, kAcquireDone);
    EXPECT_EQ(done.code, 0u);
    EXPECT_EQ(done.flags, 0u);
    EXPECT_EQ(done.status, NAME_NOT_FOUND);
    EXPECT_EQ(done.dataSize, 0u);
    EXPECT_EQ(done.objCount, 0u);
    EXPECT_EQ(done.reserved, 0u);
    EXPECT_EQ(done.target, 0x0102030405060708u);
    EXPECT_EQ(done.arg, 0u);
    close(ctl);

    // The stalled channel and the silent connection are dropped; the service goes on.
    EXPECT_TRUE(closedByPeer(stalled));
    EXPECT_TRUE(closedByPeer(mute));
    close(stalled);
    close(mute);
    expectEcho(mService, 8);
}
