#include "streamtap/cycle_buffer.h"

#include <cstring>

#include "streamtap/Lock.h"
#include "streamtap/StLog.h"

using streamtap::st_log;

namespace {
struct WriterGuard {
    explicit WriterGuard(pthread_mutex_t* m) : mutex(m) { pthread_mutex_lock(mutex); }
    ~WriterGuard() { pthread_mutex_unlock(mutex); }
    pthread_mutex_t* mutex;
};
}  // namespace

void cycle_buffer::initialise(uint32_t size) {
    destroy();
    pthread_mutex_init(&m_mutex, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&m_data_cond, &attr);
    pthread_condattr_destroy(&attr);
    m_mutex_made = true;
    m_base = new uint8_t[size];
    m_size = size;
    m_ready.store(0);
    m_read.store(0);
    m_write.store(0);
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
    pthread_cond_destroy(&m_data_cond);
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
    m_write.store(static_cast<uint32_t>((static_cast<uint64_t>(w) + len) % m_size), std::memory_order_seq_cst);
    wake_reader();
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
    m_write.store(static_cast<uint32_t>((static_cast<uint64_t>(data_at) + len) % m_size), std::memory_order_seq_cst);
    wake_reader();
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
    if (m_size == 0) return 0;
    uint32_t r = 0;
    uint32_t w = 0;
    uint32_t free_size = free_space(&r, &w);
    uint32_t used = m_size - 1 - free_size;
    if (used <= buffer_item_header_size) return 0;
    uint8_t* dst = static_cast<uint8_t*>(destination);
    copy_out(r, dst, buffer_item_header_size);
    int32_t length;
    memcpy(&length, dst, sizeof length);
    uint32_t data_at = static_cast<uint32_t>((static_cast<uint64_t>(r) + buffer_item_header_size) % m_size);
    if (length < 0 || static_cast<uint32_t>(length) > buffer_item_max_data ||
        static_cast<uint32_t>(length) > used - buffer_item_header_size) {
        // Only a corrupted ring gets here (the writer refuses such items): drop what is held.
        st_log(nullptr, "\n video FRAME_SIZE is not enough,bufferitem.length  = %d,! --2 \n", length);
        m_read.store(w, std::memory_order_release);
        return 0;
    }
    copy_out(data_at, dst + buffer_item_header_size, static_cast<uint32_t>(length));
    m_read.store(static_cast<uint32_t>((static_cast<uint64_t>(data_at) + length) % m_size), std::memory_order_release);
    return 1;
}

void cycle_buffer::wake_reader() {
    // Only a reader that sleeps in wait_data costs the writer a lock and a signal.
    // m_write was stored seq_cst: either this load sees the waiter, or the waiter sees the item.
    if (m_waiting.load(std::memory_order_seq_cst) == 0) return;
    pthread_mutex_lock(&m_mutex);
    pthread_cond_signal(&m_data_cond);
    pthread_mutex_unlock(&m_mutex);
}

bool cycle_buffer::wait_data(uint32_t bytes, int timeout_ms) {
    if (m_size == 0) return false;
    if (used_space() > bytes) return true;
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += timeout_ms / 1000;
    until.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&m_mutex);
    m_waiting.fetch_add(1, std::memory_order_seq_cst);
    for (;;) {
        uint32_t r = m_read.load(std::memory_order_acquire);
        uint32_t w = m_write.load(std::memory_order_seq_cst);
        uint32_t used = static_cast<uint32_t>((static_cast<uint64_t>(w) + m_size - r) % m_size);
        if (used > bytes) break;
        if (pthread_cond_timedwait(&m_data_cond, &m_mutex, &until) != 0) break;
    }
    m_waiting.fetch_sub(1, std::memory_order_seq_cst);
    pthread_mutex_unlock(&m_mutex);
    return used_space() > bytes;
}

void cycle_buffer::reset() {
    WriterGuard guard(&m_writer);
    pthread_mutex_lock(&m_mutex);
    m_read.store(0);
    m_write.store(0);
    pthread_mutex_unlock(&m_mutex);
}
