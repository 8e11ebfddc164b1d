#include "streamtap/cycle_buffer.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "streamtap/Lock.h"
#include "streamtap/StLog.h"

using streamtap::st_log;

namespace {
long futex(std::atomic<uint32_t>* word, int op, uint32_t value, const timespec* timeout) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "futex word");
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), op, value, timeout, nullptr, 0);
}

struct WriterGuard {
    explicit WriterGuard(pthread_mutex_t* m) : mutex(m) { pthread_mutex_lock(mutex); }
    ~WriterGuard() { pthread_mutex_unlock(mutex); }
    pthread_mutex_t* mutex;
};
}  // namespace

void cycle_buffer::initialise(uint32_t size) {
    destroy();
    pthread_mutex_init(&m_mutex, nullptr);
    m_mutex_made = true;
    m_base = new uint8_t[size];
    // Touched once now: the first pass through the ring (half a minute of video) would otherwise
    // fault it in page by page on the pushing thread.
    const long page = sysconf(_SC_PAGESIZE);
    const size_t step = page > 0 ? static_cast<size_t>(page) : 4096;
    volatile uint8_t* touch = m_base;
    for (size_t i = 0; i < size; i += step) touch[i] = 0;
    m_size = size;
    m_ready.store(0);
    m_read.store(0);
    m_write.store(0);
    m_peeked = false;
}

void cycle_buffer::destroy() {
    if (!m_mutex_made) return;
    delete[] m_base;
    m_base = nullptr;
    m_read.store(0);
    m_write.store(0);
    pthread_mutex_lock(&m_mutex);
    pthread_mutex_unlock(&m_mutex);
    pthread_mutex_destroy(&m_mutex);
    m_mutex_made = false;
}

uint32_t cycle_buffer::free_space(uint32_t* read_off, uint32_t* write_off) {
    pthread_mutex_lock(&m_mutex);
    uint32_t r = m_read.load(std::memory_order_acquire);
    uint32_t w = m_write.load(std::memory_order_acquire);
    pthread_mutex_unlock(&m_mutex);
    if (read_off) *read_off = r;
    if (write_off) *write_off = w;
    if (m_size == 0) return 0;
    if (r == w) return m_size - 1;
    return static_cast<uint32_t>((static_cast<uint64_t>(r) + m_size - w) % m_size) - 1;
}

uint32_t cycle_buffer::used_space() {
    if (m_size == 0) return 0;
    return m_size - 1 - free_space();
}

void cycle_buffer::copy_in(uint32_t at, const uint8_t* src, uint32_t len) {
    uint32_t first = m_size - at;
    if (first >= len) {
        memcpy(m_base + at, src, len);
    } else {
        memcpy(m_base + at, src, first);
        memcpy(m_base, src + first, len - first);
    }
}

void cycle_buffer::copy_out(uint32_t at, uint8_t* dst, uint32_t len) {
    uint32_t first = m_size - at;
    if (first >= len) {
        memcpy(dst, m_base + at, len);
    } else {
        memcpy(dst, m_base + at, first);
        memcpy(dst + first, m_base, len - first);
    }
}

void cycle_buffer::count_written(uint32_t len) {
    if (len > 0 && !m_ready.load(std::memory_order_relaxed)) m_ready.store(1, std::memory_order_release);
}

int cycle_buffer::write(const void* bytes, uint32_t len) {
    WriterGuard guard(&m_writer);
    uint32_t w = 0;
    uint32_t free_size = free_space(nullptr, &w);
    if (free_size < len) {
        st_log(nullptr, "\n cycle_buffer::write:free_space_size < len free_space_size:%d,len:%d,\n",
               static_cast<int>(free_size), static_cast<int>(len));
        return 0;
    }
    copy_in(w, static_cast<const uint8_t*>(bytes), len);
    count_written(len);
    publish(static_cast<uint32_t>((static_cast<uint64_t>(w) + len) % m_size));
    return static_cast<int>(len);
}

int cycle_buffer::newwrite(const void* bytes, uint32_t len, int32_t timestamp) {
    // The reader could never take an item this large; refusing it here keeps the buffer usable.
    if (len > buffer_item_max_data) {
        st_log(nullptr, "\n cycle_buffer::newwrite:item too large len:%u,max:%u,\n", len, buffer_item_max_data);
        return 0;
    }
    WriterGuard guard(&m_writer);
    uint32_t w = 0;
    uint32_t free_size = free_space(nullptr, &w);
    if (static_cast<uint64_t>(free_size) < static_cast<uint64_t>(len) + buffer_item_header_size) {
        st_log(nullptr,
               "\n cycle_buffer::newwrite:free_space_size < ( len + buffer_item_header_size ) "
               "free_space_size:%d,len:%d,buffer_item_header_size:%d,\n",
               static_cast<int>(free_size), static_cast<int>(len), static_cast<int>(buffer_item_header_size));
        return 0;
    }
    if (timestamp == 0) {
        timestamp = static_cast<int32_t>(static_cast<uint32_t>(monotonic_ms()) + buffer_item_now_offset);
    }
    int32_t header[2] = {static_cast<int32_t>(len), timestamp};
    copy_in(w, reinterpret_cast<const uint8_t*>(header), buffer_item_header_size);
    uint32_t data_at = static_cast<uint32_t>((static_cast<uint64_t>(w) + buffer_item_header_size) % m_size);
    if (len > 0) copy_in(data_at, static_cast<const uint8_t*>(bytes), len);
    count_written(len + buffer_item_header_size);
    // One publication after header and data: the reader sees the whole item or none of it.
    publish(static_cast<uint32_t>((static_cast<uint64_t>(data_at) + len) % m_size));
    return 1;
}

int cycle_buffer::read(void* destination, uint32_t len) {
    if (!ready() || m_size == 0) return 0;
    uint32_t r = 0;
    uint32_t free_size = free_space(&r, nullptr);
    uint32_t used = m_size - 1 - free_size;
    if (used < len) return 0;
    copy_out(r, static_cast<uint8_t*>(destination), len);
    m_read.store(static_cast<uint32_t>((static_cast<uint64_t>(r) + len) % m_size), std::memory_order_release);
    return static_cast<int>(len);
}

int cycle_buffer::read_item(void* destination) {
    uint8_t* dst = static_cast<uint8_t*>(destination);
    item_view item;
    if (!peek_item(&item, dst + buffer_item_header_size)) return 0;
    memcpy(dst, &item.length, sizeof item.length);
    memcpy(dst + sizeof item.length, &item.timestamp, sizeof item.timestamp);
    if (item.data != dst + buffer_item_header_size) {
        memcpy(dst + buffer_item_header_size, item.data, static_cast<size_t>(item.length));
    }
    release_item();
    return 1;
}

int cycle_buffer::peek_item(item_view* item, uint8_t* scratch) {
    if (m_size == 0 || m_peeked) return 0;
    uint32_t r = 0;
    uint32_t w = 0;
    uint32_t free_size = free_space(&r, &w);
    uint32_t used = m_size - 1 - free_size;
    if (used <= buffer_item_header_size) return 0;
    int32_t header[2];
    copy_out(r, reinterpret_cast<uint8_t*>(header), buffer_item_header_size);
    const int32_t length = header[0];
    uint32_t data_at = static_cast<uint32_t>((static_cast<uint64_t>(r) + buffer_item_header_size) % m_size);
    if (length < 0 || static_cast<uint32_t>(length) > buffer_item_max_data ||
        static_cast<uint32_t>(length) > used - buffer_item_header_size) {
        // Only a corrupted ring gets here (the writer refuses such items): drop what is held.
        st_log(nullptr, "\n video FRAME_SIZE is not enough,bufferitem.length  = %d,! --2 \n", length);
        m_read.store(w, std::memory_order_release);
        return 0;
    }
    const uint32_t len = static_cast<uint32_t>(length);
    item->length = length;
    item->timestamp = header[1];
    if (m_size - data_at >= len) {
        item->data = m_base + data_at;  // in one piece: no copy
    } else {
        copy_out(data_at, scratch, len);
        item->data = scratch;
    }
    m_peeked_end = static_cast<uint32_t>((static_cast<uint64_t>(data_at) + len) % m_size);
    m_peeked = true;
    return 1;
}

void cycle_buffer::release_item() {
    if (!m_peeked) return;
    m_peeked = false;
    // Only now may the writer reuse the item's bytes.
    m_read.store(m_peeked_end, std::memory_order_release);
}

void cycle_buffer::publish(uint32_t write_off) {
    m_write.store(write_off, std::memory_order_release);
    // Dekker with wait_publications: the count is bumped before the waiter is looked at, the
    // waiter announces itself before it looks at the count; one of the two sees the other.
    const uint32_t n = m_published.fetch_add(1, std::memory_order_seq_cst) + 1;
    // Only a reader asleep on a target this publication meets costs the writer a system call.
    if (m_wait_on.load(std::memory_order_seq_cst) == 0) return;
    if (static_cast<int32_t>(n - m_wait_target.load(std::memory_order_seq_cst)) < 0) return;
    futex(&m_published, FUTEX_WAKE_PRIVATE, 1, nullptr);
}

void cycle_buffer::interrupt() {
    m_interrupted.store(1, std::memory_order_seq_cst);
    m_published.fetch_add(1, std::memory_order_seq_cst);
    futex(&m_published, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
}

bool cycle_buffer::wait_publications(uint32_t target, int timeout_ms) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t until_ns = (static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec) +
                             static_cast<int64_t>(timeout_ms) * 1000000LL;
    m_wait_target.store(target, std::memory_order_seq_cst);
    m_wait_on.store(1, std::memory_order_seq_cst);
    uint32_t seen = m_published.load(std::memory_order_seq_cst);
    bool met = false;
    for (;;) {
        // Looked at first: interrupt() bumps the count too, which is not a publication.
        if (m_interrupted.load(std::memory_order_seq_cst)) break;
        if (static_cast<int32_t>(seen - target) >= 0) {
            met = true;
            break;
        }
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t left = until_ns - (static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        if (left <= 0) break;
        timespec rel{static_cast<time_t>(left / 1000000000LL), static_cast<long>(left % 1000000000LL)};
        futex(&m_published, FUTEX_WAIT_PRIVATE, seen, &rel);
        seen = m_published.load(std::memory_order_seq_cst);
    }
    m_wait_on.store(0, std::memory_order_seq_cst);
    return met;
}

bool cycle_buffer::wait_data(uint32_t bytes, int timeout_ms) {
    if (m_size == 0) return false;
    const uint32_t seen = publications();
    if (used_space() > bytes) return true;
    wait_publications(seen + 1, timeout_ms);
    return used_space() > bytes;
}

void cycle_buffer::reset() {
    WriterGuard guard(&m_writer);
    pthread_mutex_lock(&m_mutex);
    m_read.store(0);
    m_write.store(0);
    m_peeked = false;
    pthread_mutex_unlock(&m_mutex);
}
