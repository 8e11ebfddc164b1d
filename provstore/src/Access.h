// One whole access to the factory-data partition per call: open, seek, transfer, close, sync.
#pragma once

#include <android/log.h>

#include <cstddef>

#include "factorydata/Partition.h"

#define PROVSTORE_TAG "ZelkATServiceNative"
#define LOGI(...) __android_log_print(ANDROID_LOG_INFO, PROVSTORE_TAG, __VA_ARGS__)
#define LOGE(...) __android_log_print(ANDROID_LOG_ERROR, PROVSTORE_TAG, __VA_ARGS__)

namespace provstore {

using factorydata::IoResult;
using factorydata::IoStatus;

using factorydata::readAt;
using factorydata::writeAt;

// The outside `sync`, through the shell but without system(): inside a JVM, system() would
// change the signal handling of the whole process while it waits.
void runSync();

}  // namespace provstore
