// Inside the driver library stand-in: what every area (OS services, audio, display) shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

// Lock order: an area's own lock (the audio DSP's, the display's), then the memory lock, then the
// journal lock; the journal and the memory never call out while holding theirs.
namespace chipdrv {

// Journals one call (see sim::Call); `data` is the record it carried, journalled as hex.
void record(const char* name, std::initializer_list<int64_t> args, int64_t result,
            const void* data = nullptr, size_t length = 0);
// A free-text journal line (name "note").
void note(const std::string& text);
// True when a test asked this call (with this code) to fail; counts the failure down.
bool injectedFault(const char* name, int64_t code);

// Registers what sim::reset() must do for an area; call from a static initialiser.
bool onReset(std::function<void()> fn);

// Physical memory: raw view of address 0 (4 GiB, sparse), and the mapped check.
constexpr uint64_t kPhysicalSpace = 1ull << 32;
uint8_t* physicalBase();
bool mapped(uint64_t physical, uint64_t length);
// Marks a range mapped, as the driver's own pools are (no HvOS_HPool_Mapping call journalled).
void mapRange(uint64_t physical, uint64_t length);

}  // namespace chipdrv
