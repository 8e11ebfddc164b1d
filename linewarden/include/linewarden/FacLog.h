// Every line of the daemon goes to the Android log under one tag.
#pragma once

#include <android/log.h>

#define ZELK_LOG_TAG "ZelkKernelAT.cpp"
#define ZLOGE(...) __android_log_print(ANDROID_LOG_ERROR, ZELK_LOG_TAG, __VA_ARGS__)
#define ZLOGI(...) __android_log_print(ANDROID_LOG_INFO, ZELK_LOG_TAG, __VA_ARGS__)
