// The records of the platform AAC encoder's published interface, as "libstagefright.so" takes
// them: one function table filled by voGetAACEncAPI, records with fixed layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aacenc {

// Failures have the top bit set, so they turn negative when voGetAACEncAPI returns one as int32_t.
constexpr uint32_t kOk = 0;
constexpr uint32_t kNeedInput = 0x80000005;    // the encoder wants the next input block
constexpr uint32_t kOutputSmall = 0x80000006;  // the frame does not fit: it is dropped
constexpr uint32_t kEnd = 0x80000009;
constexpr uint32_t kBadArgument = 0x80000004;
constexpr uint32_t kNoMemory = 0x80000002;
constexpr int kCodingAac = 8;
constexpr int32_t kParamAacEncoder = 0x42211040;

// Passed through the void* of SetParam and GetParam, so nothing but this layout ties caller and
// encoder together. bitRate is in bits per second; SetParam takes 8000 to 320000, one or two
// channels, and adtsUsed 1 only.
struct EncoderParams {
    int32_t sampleRate;
    int32_t bitRate;
    int16_t channels;
    int16_t adtsUsed;
};
static_assert(sizeof(EncoderParams) == 12 && offsetof(EncoderParams, channels) == 8 &&
                  offsetof(EncoderParams, adtsUsed) == 10,
              "encoder parameter layout");

// The requester fills in size, and alloc answers through buffer. The encoder counts a null buffer
// as failure even when alloc returns 0.
struct MemInfo {
    int32_t flag;
    int32_t size;
    void* buffer;
};
static_assert(offsetof(MemInfo, size) == 4 && offsetof(MemInfo, buffer) == 8, "memory information layout");

// The order of the entries is the binary interface. Init insists on alloc and free and copies the
// table, so the caller's record may go away afterwards; the encoder calls none of the other three.
struct MemOperations {
    uint32_t (*alloc)(int32_t uid, MemInfo* info);
    uint32_t (*free)(int32_t uid, void* p);
    uint32_t (*set)(int32_t uid, void* p, uint8_t value, uint32_t size);
    uint32_t (*copy)(int32_t uid, void* dst, void* src, uint32_t size);
    uint32_t (*check)(int32_t uid, void* p, uint32_t size);
};
static_assert(sizeof(MemOperations) == 5 * sizeof(void*), "memory operations: five entries");

struct InitData {
    uint32_t memFlag;  // 0: memData is a MemOperations
    void* memData;
};
static_assert(offsetof(InitData, memData) == sizeof(void*), "initialisation data layout");

// length is in bytes. For output it goes in as the capacity and comes back as the frame's size;
// the encoder leaves time alone.
struct CodecBuffer {
    uint8_t* buffer;
    uint32_t length;
    int64_t time;
};
static_assert(offsetof(CodecBuffer, length) == sizeof(void*) && offsetof(CodecBuffer, time) == 2 * sizeof(void*),
              "buffer layout");

struct OutputInfo {
    int32_t sampleRate;
    int32_t channels;
    int32_t sampleBits;
    uint32_t inputUsed;
    int32_t reserved;
};
static_assert(sizeof(OutputInfo) == 20, "output information layout");

// Points to the encoder's own state; it is valid from a successful Init until Uninit.
typedef void* Handle;

// Filled by position in voGetAACEncAPI, so reordering entries here would silently swap functions
// of the same signature, such as SetParam and GetParam.
struct CodecApi {
    uint32_t (*Init)(Handle* handle, int codingType, InitData* init);
    uint32_t (*SetInputData)(Handle handle, CodecBuffer* input);
    uint32_t (*GetOutputData)(Handle handle, CodecBuffer* output, OutputInfo* info);
    uint32_t (*SetParam)(Handle handle, int32_t id, void* param);
    uint32_t (*GetParam)(Handle handle, int32_t id, void* param);
    uint32_t (*Uninit)(Handle handle);
};
static_assert(sizeof(CodecApi) == 6 * sizeof(void*), "interface table: six entries");

typedef int32_t (*GetApiFunction)(CodecApi* api);

}  // namespace aacenc

// Exported by "libstagefright.so".
extern "C" int32_t voGetAACEncAPI(aacenc::CodecApi* api);
