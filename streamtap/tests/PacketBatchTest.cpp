// The batch's datagrams as receivers see them: with and without segmentation offload, and when
// the kernel refuses a segmented send, every receiver gets each packet as its own datagram,
// byte for byte and in order.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "streamtap/PacketBatch.h"
#include "streamtap/RtpSender.h"

namespace {

typedef std::vector<uint8_t> Bytes;

int g_errors = 0;
void count_error(int) { ++g_errors; }

struct Udp {
    int fd = -1;
    explicit Udp(bool bind_local = true) {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (!bind_local) return;
        // Room for a whole batch where the system allows it (the forced size needs root).
        int big = 8 << 20;
        if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big) != 0) {
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        }
        sockaddr_in a = addr(0);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~Udp() { close(fd); }
    static sockaddr_in addr(int port, const char* ip = "127.0.0.1") {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = inet_addr(ip);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return a;
    }
    int receive_buffer() const {
        int n = 0;
        socklen_t len = sizeof n;
        getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &n, &len);
        return n;
    }
    sockaddr_in local() const {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        return a;
    }
    // The datagrams that came: waits up to a second for the expected ones, briefly for more.
    std::vector<Bytes> take(size_t expected) const {
        std::vector<Bytes> got;
        uint8_t buf[70000];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, got.size() < expected ? 1000 : 20) <= 0) return got;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n < 0) return got;
            got.emplace_back(buf, buf + n);
        }
    }
};

// Distinct bytes in every packet: its index in the first two bytes, then a running pattern.
std::vector<Bytes> packets_of(const std::vector<int>& lengths) {
    std::vector<Bytes> ps;
    for (size_t i = 0; i < lengths.size(); ++i) {
        Bytes p(static_cast<size_t>(lengths[i]));
        for (size_t k = 0; k < p.size(); ++k) p[k] = static_cast<uint8_t>(k * 7 + i * 13 + 1);
        if (p.size() >= 2) {
            p[0] = static_cast<uint8_t>(i >> 8);
            p[1] = static_cast<uint8_t>(i);
        }
        ps.push_back(std::move(p));
    }
    return ps;
}

std::vector<int> repeat(int n, int len, std::vector<int> tail = {}) {
    std::vector<int> v(static_cast<size_t>(n), len);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

enum class Mode { Plain, Segmented, Refused };

TEST(PacketBatch, EveryReceiverGetsEachPacketAsItsOwnDatagram) {
    struct Case {
        const char* name;
        std::vector<int> lengths;
    } cases[] = {
        {"one packet", {1412}},
        {"fragments, shorter last", {1414, 1414, 1414, 214}},
        {"fragments, equal last", {1414, 1414, 1414}},
        {"parameter sets then fragments", {30, 8, 1414, 1414, 100}},
        {"growing sizes", {500, 600, 600, 1414, 1414}},
        {"a shorter packet inside", {1414, 900, 1414, 1414}},
        {"largest packets", {kRtpPacketBuffer, kRtpPacketBuffer, 16}},
        {"more than one send can carry", repeat(60, 1414, {500})},
        {"more segments than one send may have", repeat(150, 100, {7})},
        {"more than the batch holds", repeat(PacketBatch::kMaxPackets + 30, 1414, {3})},
    };
    for (Mode mode : {Mode::Plain, Mode::Segmented, Mode::Refused}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == Mode::Plain ? " / plain" :
                                                mode == Mode::Segmented ? " / segmented" : " / refused"));
            Udp tx(false);
            // The kernel takes no segmented send on a socket without UDP checksums.
            int no_check = mode == Mode::Refused ? 1 : 0;
            ASSERT_EQ(setsockopt(tx.fd, SOL_SOCKET, SO_NO_CHECK, &no_check, sizeof no_check), 0);
            Udp rx1, rx2;
            std::vector<sockaddr_in> to = {rx1.local(), rx2.local()};
            // Each queued datagram costs its receiver about a kilobyte besides its bytes.
            long need = 0;
            for (int len : c.lengths) need += len + 1024;
            if (rx1.receive_buffer() < need) {
                fprintf(stderr, "%s: skipped, receive buffer %d of %ld bytes\n", c.name, rx1.receive_buffer(), need);
                continue;
            }
            g_errors = 0;
            PacketBatch batch(tx.fd, &count_error);
            if (mode == Mode::Plain) batch.set_segmentation(false);
            if (mode != Mode::Plain && !batch.segmentation()) GTEST_SKIP() << "no UDP segmentation offload here";
            std::vector<Bytes> ps = packets_of(c.lengths);
            for (const Bytes& p : ps) batch.add(p.data(), static_cast<int>(p.size()), to);
            batch.flush(to);
            EXPECT_EQ(g_errors, 0);
            for (const Udp* rx : {&rx1, &rx2}) {
                std::vector<Bytes> got = rx->take(ps.size());
                ASSERT_EQ(got.size(), ps.size());
                for (size_t i = 0; i < ps.size(); ++i) ASSERT_EQ(got[i], ps[i]) << "datagram " << i;
            }
            if (mode == Mode::Refused && c.lengths.size() > 1) {
                EXPECT_FALSE(batch.segmentation()) << "a refused send turns segmentation off";
            }
            if (mode == Mode::Segmented) {
                EXPECT_TRUE(batch.segmentation());
            }
        }
    }
}

// A destination the kernel refuses (broadcast without SO_BROADCAST) is an error of that client,
// not a refusal of segmentation; the next client still gets everything.
TEST(PacketBatch, ARefusedDestinationIsReportedAndCostsOthersNothing) {
    for (bool segmented : {false, true}) {
        SCOPED_TRACE(segmented ? "segmented" : "plain");
        Udp tx(false);
        Udp rx;
        std::vector<sockaddr_in> to = {Udp::addr(9, "255.255.255.255"), rx.local()};
        g_errors = 0;
        PacketBatch batch(tx.fd, &count_error);
        if (!segmented) batch.set_segmentation(false);
        if (segmented && !batch.segmentation()) GTEST_SKIP() << "no UDP segmentation offload here";
        std::vector<Bytes> ps = packets_of({1414, 1414, 1414, 77, 20});
        for (const Bytes& p : ps) batch.add(p.data(), static_cast<int>(p.size()), to);
        batch.flush(to);
        // Per failed send: one per datagram, or one per run of equal packets (1414 x3 + 77, then 20).
        EXPECT_EQ(g_errors, segmented ? 2 : 5);
        EXPECT_EQ(batch.segmentation(), segmented);
        EXPECT_EQ(rx.take(ps.size()), ps);
    }
}

// A key frame is dozens of packets for each client: the last client must not wait behind
// every other client's copy, so each client's first packet leaves before any client's last.
// The clients here share one receiver, which sees the order the datagrams were sent in.
TEST(PacketBatch, EveryClientStartsBeforeAnyClientEnds) {
    for (bool segmented : {false, true}) {
        SCOPED_TRACE(segmented ? "segmented" : "plain");
        Udp tx(false);
        Udp rx;
        const std::vector<sockaddr_in> to(3, rx.local());
        PacketBatch batch(tx.fd, &count_error);
        if (!segmented) batch.set_segmentation(false);
        if (segmented && !batch.segmentation()) GTEST_SKIP() << "no UDP segmentation offload here";
        std::vector<Bytes> ps = packets_of(repeat(40, 1414, {300}));
        for (const Bytes& p : ps) batch.add(p.data(), static_cast<int>(p.size()), to);
        batch.flush(to);
        std::vector<Bytes> got = rx.take(ps.size() * to.size());
        ASSERT_EQ(got.size(), ps.size() * to.size());
        size_t first_copies = 0;
        size_t last_first_at = 0;
        size_t first_last_at = got.size();
        for (size_t k = 0; k < got.size(); ++k) {
            if (got[k] == ps.front() && ++first_copies == to.size()) last_first_at = k;
            if (got[k] == ps.back() && first_last_at == got.size()) first_last_at = k;
        }
        EXPECT_LT(last_first_at, first_last_at);
        // Each client's copy still comes whole and in order.
        std::vector<size_t> next(to.size(), 0);
        for (const Bytes& g : got) {
            size_t c = 0;
            while (c < next.size() && (next[c] >= ps.size() || g != ps[next[c]])) ++c;
            ASSERT_LT(c, next.size()) << "a datagram out of every client's order";
            ++next[c];
        }
    }
}

}  // namespace
