#include "clientframework/ServiceClient.h"

#include <android/log.h>
#include <unistd.h>

namespace clientframework {

namespace {
constexpr int kTries = 3;
constexpr useconds_t kPauseUs = 500000;
}  // namespace

android::sp<android::IBinder> findService(const ServiceNames& names) {
    android::sp<android::IServiceManager> sm = android::defaultServiceManager();
    android::sp<android::IBinder> binder;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (sm != nullptr) binder = sm->getService(android::String16(names.service));
        if (binder != nullptr || attempt == kTries) break;
        __android_log_print(ANDROID_LOG_WARN, names.tag, "%s", names.notPublished);
        usleep(kPauseUs);
    }
    return binder;
}

void logCantGet(const ServiceNames& names) {
    __android_log_print(ANDROID_LOG_ERROR, names.tag, "%s", names.cantGet);
}

void logUnknownCode(const char* tag, uint32_t code) {
    __android_log_print(ANDROID_LOG_WARN, tag, "Receive unknown code(%08x)\n", code);
}

}  // namespace clientframework
