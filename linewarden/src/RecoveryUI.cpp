#include "linewarden/RecoveryUI.h"

#include <linux/input.h>
#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "linewarden/FacLog.h"

RecoveryUI::RecoveryUI() {
    pthread_mutex_init(&key_queue_mutex, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&key_queue_cond, &attr);
    pthread_condattr_destroy(&attr);
}

void RecoveryUI::Init() {
    ZLOGE("<ZELK> RecoveryUI-Init\n");
    memset(key_pressed, 0, sizeof(key_pressed));
    OpenInput();
}

bool RecoveryUI::Queues(int type, int code, int value) {
    return type == EV_KEY && code >= 0 && code < kKeyMax && value == 0;
}

void RecoveryUI::EnqueueKey(int code, const char* device) {
    pthread_mutex_lock(&key_queue_mutex);
    if (key_queue_len < 3) {
        key_queue[key_queue_len++] = code;
        snprintf(dev_name, sizeof(dev_name), "%s", device != nullptr ? device : "");
        pthread_cond_signal(&key_queue_cond);
    }
    pthread_mutex_unlock(&key_queue_mutex);
}

int RecoveryUI::WaitKey() {
    pthread_mutex_lock(&key_queue_mutex);
    while (key_queue_len == 0) {
        struct timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += 50;
        // On time-out: a new deadline, and wait again.
        pthread_cond_timedwait(&key_queue_cond, &key_queue_mutex, &deadline);
    }
    int key = key_queue[0];
    memmove(&key_queue[0], &key_queue[1], sizeof(int) * static_cast<size_t>(--key_queue_len));
    pthread_mutex_unlock(&key_queue_mutex);
    return key;
}

std::string RecoveryUI::GetDeviceName() {
    pthread_mutex_lock(&key_queue_mutex);
    std::string name = dev_name;
    pthread_mutex_unlock(&key_queue_mutex);
    return name;
}

void ScreenRecoveryUI::Init() {
    ZLOGE("<ZELK> ScreenRecoveryUI-Init-NULL\n");
    RecoveryUI::Init();
}

void ScreenRecoveryUI::Print(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    fputs(buf, stdout);
    ZLOGE("<ZELK> Show Print buf=%s\n", buf);
    pthread_mutex_lock(&updateMutex);
    for (const char* p = buf; *p != '\0'; ++p) {
        if (*p == '\n' || text_col >= text_cols) {
            text[text_row][text_col] = '\0';
            text_col = 0;
            text_row = (text_row + 1) % text_rows;
            if (*p == '\n') continue;
        }
        text[text_row][text_col++] = *p;
    }
    text[text_row][text_col] = '\0';
    ZLOGE("<ZELK> text_row=%d, text_col=%d\n", text_row, text_col);
    pthread_mutex_unlock(&updateMutex);
}

void ScreenRecoveryUI::ScreenClean() {}

void ScreenRecoveryUI::ShowUI(UIElement e) {
    pthread_mutex_lock(&updateMutex);
    ZLOGE("<ZELK> mark ShowUI id=%d\n", e);
    pthread_mutex_unlock(&updateMutex);
}

void ScreenRecoveryUI::HideUI(UIElement) {}

Device* make_device() {
    Device* d = new (std::nothrow) DefaultDevice();
    if (d != nullptr) ZLOGE("<ZELK> DefaultDevice-INIT\n");
    return d;
}
