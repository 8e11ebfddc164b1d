// The OS-abstraction functions the decoder component shares with the library.
#include "sounddec/HvAdec.h"

#include <android/log.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

extern "C" {

void* _HV_OSAL_Malloc(size_t size) { return size == 0 ? nullptr : malloc(size); }

void* _HV_OSAL_Calloc(size_t size) { return size == 0 ? nullptr : calloc(1, size); }

void* _HV_OSAL_Realloc(void* p, size_t size) {
    if (size == 0) {
        free(p);
        return nullptr;
    }
    return realloc(p, size);
}

void _HV_OSAL_Free(void* p) {
    if (p != nullptr) free(p);
}

void* HV_OSAL_Memset(void* p, int c, size_t n) { return memset(p, c, n); }
void* HV_OSAL_Memcpy(void* dst, const void* src, size_t n) { return memcpy(dst, src, n); }
void* HV_OSAL_Memmove(void* dst, const void* src, size_t n) { return memmove(dst, src, n); }

uint64_t HV_OSAL_GetPhyAddrFromMemory(const uint8_t* b) {
    return (static_cast<uint64_t>(b[0]) << 24) | (static_cast<uint64_t>(b[1]) << 16) |
           (static_cast<uint64_t>(b[2]) << 8) | b[3];
}

void _HV_OSAL_Log(int level, const char* tag, const char* format, ...) {
    int prio;
    switch (level) {
    case 1: prio = ANDROID_LOG_INFO; break;
    case 2: prio = ANDROID_LOG_DEBUG; break;
    case 3: prio = ANDROID_LOG_WARN; break;
    case 4: prio = ANDROID_LOG_ERROR; break;
    default: prio = ANDROID_LOG_VERBOSE; break;
    }
    va_list ap;
    va_start(ap, format);
    __android_log_vprint(prio, tag, format, ap);
    va_end(ap);
}

}  // extern "C"
