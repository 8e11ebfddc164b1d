#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "streamtap/Lock.h"
#include "streamtap/cycle_buffer.h"

namespace {

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

struct Item {
    std::unique_ptr<uint8_t[]> mem{new uint8_t[buffer_item_header_size + buffer_item_max_data]};
    int32_t length() const { int32_t l; memcpy(&l, mem.get(), 4); return l; }
    int32_t stamp() const { int32_t s; memcpy(&s, mem.get() + 4, 4); return s; }
    const uint8_t* data() const { return mem.get() + buffer_item_header_size; }
};

TEST(CycleBuffer, RawWriteKeepsOneByteFree) {
    cycle_buffer b(100000);
    EXPECT_EQ(b.free_space(), 99999u);
    uint8_t c = 0;
    EXPECT_EQ(b.read(&c, 1), 0) << "nothing written yet";
    auto data = pattern(99999, 1);
    EXPECT_EQ(b.write(data.data(), 99999), 99999);
    EXPECT_EQ(b.write(data.data(), 1), 0);
    std::vector<uint8_t> back(99999);
    EXPECT_EQ(b.read(back.data(), 99999), 99999);
    EXPECT_EQ(back, data);
}

TEST(CycleBuffer, ItemNeedsHeaderRoom) {
    cycle_buffer b(1000);
    uint32_t free_size = b.free_space();
    auto data = pattern(free_size, 3);
    EXPECT_EQ(b.newwrite(data.data(), free_size - 7, 5), 0);
    EXPECT_EQ(b.newwrite(data.data(), free_size - 8, 5), 1);
    Item it;
    ASSERT_EQ(b.read_item(it.mem.get()), 1);
    EXPECT_EQ(it.length(), static_cast<int32_t>(free_size - 8));
    EXPECT_EQ(it.stamp(), 5);
    EXPECT_EQ(0, memcmp(it.data(), data.data(), free_size - 8));
}

TEST(CycleBuffer, ItemsAcrossTheEndReadBackExactly) {
    cycle_buffer b(1024);
    Item it;
    // Sizes chosen so that header and data both straddle the end on some turns.
    for (int round = 0; round < 200; ++round) {
        uint32_t len = static_cast<uint32_t>(1 + (round * 37) % 300);
        auto data = pattern(len, static_cast<uint8_t>(round));
        ASSERT_EQ(b.newwrite(data.data(), len, round + 1), 1) << round;
        ASSERT_EQ(b.read_item(it.mem.get()), 1) << round;
        ASSERT_EQ(it.length(), static_cast<int32_t>(len));
        ASSERT_EQ(it.stamp(), round + 1);
        ASSERT_EQ(0, memcmp(it.data(), data.data(), len)) << round;
    }
}

TEST(CycleBuffer, OversizedItemIsRefusedAndTheBufferStaysUsable) {
    cycle_buffer b(3000000);
    Item it;
    auto big = pattern(buffer_item_max_data + 1, 9);
    ASSERT_EQ(b.newwrite(big.data(), buffer_item_max_data, 1), 1);
    ASSERT_EQ(b.read_item(it.mem.get()), 1);
    EXPECT_EQ(it.length(), static_cast<int32_t>(buffer_item_max_data));
    EXPECT_EQ(b.newwrite(big.data(), buffer_item_max_data + 1, 1), 0);
    b.reset();
    ASSERT_EQ(b.newwrite(big.data(), 10, 2), 1);
    ASSERT_EQ(b.read_item(it.mem.get()), 1);
    EXPECT_EQ(it.length(), 10);
}

TEST(CycleBuffer, ZeroLengthItemWaitsForMoreBytes) {
    cycle_buffer b(100);
    Item it;
    ASSERT_EQ(b.newwrite("", 0, 7), 1);
    EXPECT_EQ(b.read_item(it.mem.get()), 0);
    ASSERT_EQ(b.newwrite("abc", 3, 8), 1);
    ASSERT_EQ(b.read_item(it.mem.get()), 1);
    EXPECT_EQ(it.length(), 0);
    ASSERT_EQ(b.read_item(it.mem.get()), 1);
    EXPECT_EQ(it.length(), 3);
}

TEST(CycleBuffer, StampZeroMeansNowPlusOffset) {
    cycle_buffer b(100);
    Item it;
    uint32_t before = static_cast<uint32_t>(monotonic_ms()) + buffer_item_now_offset;
    ASSERT_EQ(b.newwrite("x", 1, 0), 1);
    uint32_t after = static_cast<uint32_t>(monotonic_ms()) + buffer_item_now_offset;
    ASSERT_EQ(b.read_item(it.mem.get()), 1);
    uint32_t s = static_cast<uint32_t>(it.stamp());
    EXPECT_LE(s - before, after - before);
}

TEST(CycleBuffer, ResetEmpties) {
    cycle_buffer b(100);
    Item it;
    ASSERT_EQ(b.newwrite("abcd", 4, 1), 1);
    b.reset();
    EXPECT_EQ(b.read_item(it.mem.get()), 0);
    EXPECT_EQ(b.free_space(), 99u);
}

// An item read in place stays the reader's until it is released: the writer cannot reuse its
// bytes, and one that lies across the end of the storage comes whole through the scratch.
TEST(CycleBuffer, PeekedItemIsHeldUntilReleased) {
    cycle_buffer b(64);
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[buffer_item_max_data]);
    cycle_buffer::item_view v;
    auto first = pattern(30, 3);
    ASSERT_EQ(b.newwrite(first.data(), 30, 11), 1);
    ASSERT_EQ(b.peek_item(&v, scratch.get()), 1);
    EXPECT_EQ(v.length, 30);
    EXPECT_EQ(v.timestamp, 11);
    EXPECT_NE(v.data, scratch.get()) << "an item in one piece is not copied";
    EXPECT_EQ(b.peek_item(&v, scratch.get()), 0) << "one item at a time";
    auto second = pattern(20, 9);
    EXPECT_EQ(b.newwrite(second.data(), 20, 12), 0) << "the peeked bytes are still held";
    EXPECT_EQ(memcmp(v.data, first.data(), 30), 0);
    b.release_item();
    ASSERT_EQ(b.newwrite(second.data(), 20, 12), 1) << "wraps around the end";
    ASSERT_EQ(b.peek_item(&v, scratch.get()), 1);
    EXPECT_EQ(v.length, 20);
    EXPECT_EQ(v.data, scratch.get());
    EXPECT_EQ(memcmp(v.data, second.data(), 20), 0);
    b.release_item();
    EXPECT_EQ(b.free_space(), 63u);
}

TEST(CycleBuffer, WaitEndsAtItsTarget) {
    cycle_buffer b(4096);
    const uint32_t seen = b.publications();
    EXPECT_FALSE(b.wait_publications(seen + 1, 10)) << "nothing published";
    ASSERT_EQ(b.newwrite("a", 1, 1), 1);
    EXPECT_TRUE(b.wait_publications(seen + 1, 0));
    EXPECT_FALSE(b.wait_publications(seen + 2, 10));
    // A push from another thread ends the wait once the batch is complete.
    std::thread writer([&] {
        b.newwrite("b", 1, 2);
        b.newwrite("c", 1, 3);
    });
    EXPECT_TRUE(b.wait_publications(seen + 3, 10000));
    writer.join();
}

// A stop must not wait out the limit: interrupt() ends this wait and every later one until
// resume().
TEST(CycleBuffer, InterruptEndsTheWait) {
    cycle_buffer b(4096);
    auto t0 = std::chrono::steady_clock::now();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        b.interrupt();
    });
    EXPECT_FALSE(b.wait_publications(b.publications() + 1, 20000));
    stopper.join();
    EXPECT_FALSE(b.wait_publications(b.publications() + 1, 20000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    b.resume();
    EXPECT_FALSE(b.wait_publications(b.publications() + 1, 10));
}

// One writer and one reader on different threads: every item arrives whole and in order.
TEST(CycleBuffer, WriterAndReaderThreadsSeeWholeItems) {
    cycle_buffer b(4096);
    constexpr int kItems = 20000;
    std::thread writer([&] {
        for (int i = 0; i < kItems; ++i) {
            uint32_t len = static_cast<uint32_t>(1 + (i * 131) % 900);
            auto data = pattern(len, static_cast<uint8_t>(i));
            while (!b.newwrite(data.data(), len, i + 1)) std::this_thread::yield();
        }
    });
    Item it;
    int got = 0;
    bool ok = true;
    while (got < kItems && ok) {
        if (!b.read_item(it.mem.get())) {
            std::this_thread::yield();
            continue;
        }
        uint32_t len = static_cast<uint32_t>(1 + (got * 131) % 900);
        auto data = pattern(len, static_cast<uint8_t>(got));
        ok = it.length() == static_cast<int32_t>(len) && it.stamp() == got + 1 &&
             memcmp(it.data(), data.data(), len) == 0;
        ++got;
    }
    writer.join();
    EXPECT_TRUE(ok) << "item " << got - 1 << " damaged";
    EXPECT_EQ(got, kItems);
}

TEST(CycleBuffer, TwoWritersDoNotInterleave) {
    cycle_buffer b(65536);
    constexpr int kEach = 3000;
    auto writer = [&](uint8_t tag) {
        for (int i = 0; i < kEach; ++i) {
            std::vector<uint8_t> data(50 + i % 200, tag);
            while (!b.newwrite(data.data(), static_cast<uint32_t>(data.size()), tag)) std::this_thread::yield();
        }
    };
    std::thread a(writer, 1);
    std::thread c(writer, 2);
    Item it;
    int got = 0;
    bool ok = true;
    while (got < 2 * kEach) {
        if (!b.read_item(it.mem.get())) {
            std::this_thread::yield();
            continue;
        }
        for (int i = 0; i < it.length(); ++i) ok = ok && it.data()[i] == it.stamp();
        ++got;
    }
    a.join();
    c.join();
    EXPECT_TRUE(ok);
}

// The same with a reader that takes items in place and sleeps when the buffer is empty: no
// wake-up is lost, every item arrives whole.
TEST(CycleBuffer, SleepingReaderMissesNoItem) {
    cycle_buffer b(4096);
    constexpr int kItems = 20000;
    std::thread writer([&] {
        for (int i = 0; i < kItems; ++i) {
            uint32_t len = static_cast<uint32_t>(1 + (i * 131) % 900);
            auto data = pattern(len, static_cast<uint8_t>(i));
            while (!b.newwrite(data.data(), len, i + 1)) std::this_thread::yield();
        }
    });
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[buffer_item_max_data]);
    int got = 0;
    bool ok = true;
    while (got < kItems && ok) {
        const uint32_t seen = b.publications();
        cycle_buffer::item_view v;
        if (!b.peek_item(&v, scratch.get())) {
            // Batches of one to three items; never more than are still to come.
            const uint32_t want = static_cast<uint32_t>(std::min(1 + got % 3, kItems - got));
            ok = b.wait_publications(seen + want, 10000);
            EXPECT_TRUE(ok) << "lost wake-up at item " << got;
            continue;
        }
        uint32_t len = static_cast<uint32_t>(1 + (got * 131) % 900);
        auto data = pattern(len, static_cast<uint8_t>(got));
        ok = v.length == static_cast<int32_t>(len) && v.timestamp == got + 1 && memcmp(v.data, data.data(), len) == 0;
        b.release_item();
        ++got;
    }
    writer.join();
    EXPECT_TRUE(ok) << "item " << got - 1 << " damaged";
    EXPECT_EQ(got, kItems);
}

}  // namespace
