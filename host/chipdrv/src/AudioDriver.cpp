// The audio driver's entry points: each call journalled, each under the DSP's lock.
#include "AudioDsp.h"

using chipdrv::dsp;
using chipdrv::injectedFault;
using chipdrv::record;

// Takes the lock first, so the slot's change and its journal entry form one step for other
// threads. An id of 3 or more skips both the fault lookup and the slot, yet the call is still
// journalled with result 0.
extern "C" int HApi_AUDIO_SetAudioParam2(uint8_t id, uint32_t code, uintptr_t value) {
    int ok = 0;
    const void* data = nullptr;
    size_t length = 0;
    // Journalled under the lock: the record a call carried lives in the slot.
    std::lock_guard<std::mutex> g(dsp().lock);
    if (id < chipdrv::sim::kAudioSlots && !injectedFault("HApi_AUDIO_SetAudioParam2", code)) {
        ok = chipdrv::setParam(dsp().slots[id], code, value);
        // Codes 12 and 13 pass an address in value. The journal is given the bytes of the slot's
        // stored record, and only after a successful call.
        if (ok && (code == 12 || code == 13)) {
            const auto& rec = code == 12 ? dsp().slots[id].record12 : dsp().slots[id].record13;
            data = rec.data();
            length = rec.size();
        }
    }
    record("HApi_AUDIO_SetAudioParam2", {id, code, static_cast<int64_t>(value)}, ok, data, length);
    return ok;
}

extern "C" int HApi_AUDIO_GetAudioInfo2(uint8_t id, uint32_t code, void* out) {
    int ok = 0;
    std::lock_guard<std::mutex> g(dsp().lock);
    if (id < chipdrv::sim::kAudioSlots && !injectedFault("HApi_AUDIO_GetAudioInfo2", code))
        ok = chipdrv::getInfo(dsp().slots[id], code, out);
    // The journal is given as many bytes as the query returns: the 12-byte record for code 20, 4
    // for the other codes, and none after a failure, when out may be null or unset.
    size_t length = !ok ? 0 : code == 20 ? sizeof(HApi_AUDIO_PcmInfo) : sizeof(uint32_t);
    record("HApi_AUDIO_GetAudioInfo2", {id, code}, ok, out, length);
    return ok;
}

namespace {

// A setting shared by the slots: accepted for its one code only.
template <typename Store>
int setShared(const char* name, uint32_t code, uint32_t accepted, std::initializer_list<int64_t> args, Store store) {
    int ok = 0;
    std::lock_guard<std::mutex> g(dsp().lock);
    if (code == accepted && !injectedFault(name, code)) {
        store(dsp());
        ok = 1;
    }
    record(name, args, ok);
    return ok;
}

// Reads the member named by the pointer under the lock; T follows that member's type. A wrong code
// or an injected fault yields 0, which a caller cannot tell from a stored 0.
template <typename T>
T getShared(const char* name, uint32_t code, uint32_t accepted, T chipdrv::Dsp::*field) {
    T v = 0;
    std::lock_guard<std::mutex> g(dsp().lock);
    if (code == accepted && !injectedFault(name, code)) v = dsp().*field;
    record(name, {code}, static_cast<int64_t>(v));
    return v;
}

}  // namespace

// Stores value1 for code 72 only; value2 reaches nothing but the journal.
extern "C" int HApi_AUDIO_SetCommAudioInfo(uint32_t code, uintptr_t value1, uintptr_t value2) {
    return setShared("HApi_AUDIO_SetCommAudioInfo", code, 72,
                     {code, static_cast<int64_t>(value1), static_cast<int64_t>(value2)},
                     [&](chipdrv::Dsp& d) { d.securityMode = value1; });
}

extern "C" uintptr_t HApi_AUDIO_GetCommAudioInfo(uint32_t code) {
    return getShared("HApi_AUDIO_GetCommAudioInfo", code, 83, &chipdrv::Dsp::r2State);
}

extern "C" int HApi_AUDIO_SetAC3Info(uint32_t code, uint32_t value1, uint32_t value2) {
    return setShared("HApi_AUDIO_SetAC3Info", code, 6, {code, value1, value2},
                     [&](chipdrv::Dsp& d) { d.ac3Downmix = value1; });
}

// Code 15 writes the same delay that HApi_SND_GetParam1 reads with code 14, so a value set here
// reads back.
extern "C" int HApi_SND_SetParam1(uint32_t code, uint32_t value) {
    return setShared("HApi_SND_SetParam1", code, 15, {code, value}, [&](chipdrv::Dsp& d) { d.delayMs = value; });
}

extern "C" uint32_t HApi_SND_GetParam1(uint32_t code) {
    return getShared("HApi_SND_GetParam1", code, 14, &chipdrv::Dsp::delayMs);
}
