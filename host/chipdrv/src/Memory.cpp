// Emulated physical memory: a sparse 4 GiB memfd mapped once; pages exist only once touched.
// HvOS_HPool_Mapping marks ranges mapped; HvOS_PA2KSEG1 answers only inside them.
#include "Core.h"
#include "chipdrv/HvOS.h"
#include "chipdrv/Sim.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace chipdrv {
namespace {

// The lock guards ranges and unitStart. The counters are atomic and change without it, while fd
// and base are set once before memory() first returns.
struct Memory {
    std::mutex lock;
    int fd = -1;
    uint8_t* base = nullptr;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;  // [start, end)
    uint64_t unitStart[3] = {0, 0x80000000ull, 0xC0000000ull};
    std::atomic<uint64_t> flushes{0}, reads{0};
};

Memory& memory() {
    static Memory* m = [] {
        auto* mem = new Memory;
        mem->fd = memfd_create("chipdrv-physical", MFD_CLOEXEC);
        if (mem->fd < 0 || ftruncate(mem->fd, static_cast<off_t>(kPhysicalSpace)) != 0) {
            perror("chipdrv: physical memory");
            abort();
        }
        // MAP_SHARED is what lets the reset hook clear memory through the file: with a private
        // mapping, pages already written would keep their old bytes.
        void* p = mmap(nullptr, kPhysicalSpace, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE, mem->fd, 0);
        if (p == MAP_FAILED) {
            perror("chipdrv: physical memory map");
            abort();
        }
        mem->base = static_cast<uint8_t*>(p);
        return mem;
    }();
    return *m;
}

// The caller holds the lock. One single range must cover the whole request; two adjoining ranges
// do not add up.
bool inside(const Memory& m, uint64_t physical, uint64_t length) {
    // Comparing with the space left avoids overflow in the sum. For 0xFFFFF000 only 0x1000 bytes
    // remain, so a length of 0x2000 is refused.
    if (physical >= kPhysicalSpace || length > kPhysicalSpace - physical) return false;
    for (const auto& r : m.ranges)
        if (physical >= r.first && physical + length <= r.second) return true;
    return false;
}

void addRange(Memory& m, uint64_t start, uint64_t length) { m.ranges.emplace_back(start, start + length); }

const bool registered = onReset([] {
    Memory& m = memory();
    std::lock_guard<std::mutex> g(m.lock);
    m.ranges.clear();
    // These repeat the initial values in Memory, so change both together.
    m.unitStart[1] = 0x80000000ull;
    m.unitStart[2] = 0xC0000000ull;
    m.flushes = 0;
    m.reads = 0;
    // Zero the contents and give the pages back.
    fallocate(m.fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(kPhysicalSpace));
});

}  // namespace

uint8_t* physicalBase() { return memory().base; }

bool mapped(uint64_t physical, uint64_t length) {
    Memory& m = memory();
    std::lock_guard<std::mutex> g(m.lock);
    return inside(m, physical, length);
}

void mapRange(uint64_t physical, uint64_t length) {
    Memory& m = memory();
    std::lock_guard<std::mutex> g(m.lock);
    if (!inside(m, physical, length)) addRange(m, physical, length);
}

namespace sim {

void setMemoryUnitStart(int unit, uint64_t start) {
    // Unit 0 stays fixed at address 0. Moving another unit affects later mappings only, because
    // ranges holds absolute addresses.
    if (unit < 1 || unit > 2) return;
    Memory& m = memory();
    std::lock_guard<std::mutex> g(m.lock);
    m.unitStart[unit] = start;
}

bool isMapped(uint64_t physical, uint64_t length) { return mapped(physical, length); }
// This checks the 4 GiB limit but not the mapped ranges, so a test can inspect bytes after their
// mapping is gone.
uint8_t* physical(uint64_t address) { return address < kPhysicalSpace ? memory().base + address : nullptr; }
uint64_t flushCount() { return memory().flushes; }
uint64_t readCount() { return memory().reads; }

}  // namespace sim
}  // namespace chipdrv

using chipdrv::memory;

extern "C" bool HvOS_HPool_Mapping(uint8_t unit, uint64_t address, uint64_t length, bool nonCached) {
    bool ok = false;
    // The fault check runs first, so a call with a bad unit or zero length still uses up a
    // matching fault. The unit test must precede the unitStart lookup.
    if (!chipdrv::injectedFault("HvOS_HPool_Mapping", unit) && unit <= 2 && length > 0) {
        chipdrv::Memory& m = memory();
        std::lock_guard<std::mutex> g(m.lock);
        uint64_t start = m.unitStart[unit] + address;
        // The first comparison catches 64-bit wraparound: unit 2 with address 0xFFFFFFFFFFFFF000
        // gives 0xBFFFF000, which is below the unit's start of 0xC0000000.
        if (start >= m.unitStart[unit] && start < chipdrv::kPhysicalSpace && length <= chipdrv::kPhysicalSpace - start) {
            if (!chipdrv::inside(m, start, length)) chipdrv::addRange(m, start, length);
            ok = true;
        }
    }
    // Refused calls are journaled too, with result 0.
    chipdrv::record("HvOS_HPool_Mapping",
                    {unit, static_cast<int64_t>(address), static_cast<int64_t>(length), nonCached}, ok);
    return ok;
}

// Only the first byte is checked, so a caller that goes on to use more must know its range is
// mapped. The flags are journaled and otherwise ignored.
extern "C" void* HvOS_PA2KSEG1(uint64_t physical, uint32_t flags) {
    void* p = nullptr;
    if (chipdrv::mapped(physical, 1)) p = memory().base + physical;
    chipdrv::record("HvOS_PA2KSEG1", {static_cast<int64_t>(physical), flags}, p != nullptr);
    return p;
}

extern "C" void HvOS_FlushMemory(void) {
    // The emulated hardware reads the same pages; a fence keeps the ordering the board's flush gives.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The counter is separate from the journal: clearJournal() leaves it alone and only a full
    // reset returns it to zero.
    ++memory().flushes;
    chipdrv::record("HvOS_FlushMemory", {}, 0);
}

extern "C" void HvOS_ReadMemory(void) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    ++memory().reads;
    chipdrv::record("HvOS_ReadMemory", {}, 0);
}
