// Single-writer, single-reader byte ring; the frame buffers carry items {length, timestamp, data}.
#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

struct bufferitem {
    int32_t length;
    int32_t timestamp;
    uint8_t data[1];  // `length` bytes in the reader's destination
};

constexpr uint32_t buffer_item_header_size = 8;
// Largest item data a frame buffer accepts and a reader's destination holds.
constexpr uint32_t buffer_item_max_data = 1000000;
// Stamp offset the writer adds to "now" (timestamp 0).
constexpr uint32_t buffer_item_now_offset = 2000000000u;

class cycle_buffer {
public:
    cycle_buffer() = default;
    explicit cycle_buffer(uint32_t size) { initialise(size); }
    ~cycle_buffer() { destroy(); }
    cycle_buffer(const cycle_buffer&) = delete;
    cycle_buffer& operator=(const cycle_buffer&) = delete;

    void initialise(uint32_t size);
    void destroy();

    // Free bytes, with the pointers it was computed from (read and write offsets).
    uint32_t free_space(uint32_t* read_off = nullptr, uint32_t* write_off = nullptr);
    uint32_t used_space();
    uint32_t size() const { return m_size; }
    bool ready() const { return m_ready.load(std::memory_order_acquire) != 0; }

    int write(const void* bytes, uint32_t len);
    int newwrite(const void* bytes, uint32_t len, int32_t timestamp);
    int read(void* destination, uint32_t len);
    // destination holds buffer_item_header_size + buffer_item_max_data bytes.
    int read_item(void* destination);
    void reset();
    // Waits up to timeout_ms for more than `bytes` to be held; a write wakes it at once.
    bool wait_data(uint32_t bytes, int timeout_ms);

    // The reader's side of an item taken in place: the next whole item, its data pointing into
    // the storage, or (when it lies across the end) copied into scratch, which holds
    // buffer_item_max_data bytes. The item's bytes stay the reader's until release_item().
    struct item_view {
        int32_t length;
        int32_t timestamp;
        const uint8_t* data;
    };
    int peek_item(item_view* item, uint8_t* scratch);
    void release_item();

    // Writes published so far (items, or raw writes); counts on and wraps.
    uint32_t publications() const { return m_published.load(std::memory_order_acquire); }
    // Sleeps until `target` publications were made (a batch of several items costs the reader
    // one wake-up), the time runs out or interrupt() is called. True when the target was met.
    bool wait_publications(uint32_t target, int timeout_ms);
    // Ends the reader's wait at once, and every later one until resume(): a stop.
    void interrupt();
    void resume() { m_interrupted.store(0, std::memory_order_seq_cst); }

private:
    void copy_in(uint32_t at, const uint8_t* src, uint32_t len);
    void copy_out(uint32_t at, uint8_t* dst, uint32_t len);
    void count_written(uint32_t len);
    void publish(uint32_t write_off);

    pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
    // Serialises writers (several binder threads may push) and keeps reset() off a write.
    pthread_mutex_t m_writer = PTHREAD_MUTEX_INITIALIZER;
    // The reader's futex word: bumped by each publication and by interrupt().
    std::atomic<uint32_t> m_published{0};
    // Publication count the sleeping reader waits for; m_wait_on says it sleeps.
    std::atomic<uint32_t> m_wait_target{0};
    std::atomic<int> m_wait_on{0};
    std::atomic<int> m_interrupted{0};
    // Where the read pointer goes at release_item() (the item taken by peek_item).
    uint32_t m_peeked_end = 0;
    bool m_peeked = false;
    bool m_mutex_made = false;
    uint8_t* m_base = nullptr;
    uint32_t m_size = 0;
    // Offsets from base; the writer publishes m_write only after the item's bytes are in.
    std::atomic<uint32_t> m_read{0};
    std::atomic<uint32_t> m_write{0};
    // Set by the first write of any bytes; read() returns nothing before it.
    std::atomic<int32_t> m_ready{0};
};
