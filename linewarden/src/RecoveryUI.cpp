#include "linewarden/RecoveryUI.h"

#include <linux/input.h>
#include <malloc.h>
#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "linewarden/FacLog.h"

#include <display/fbdev.h>
#include <display/minui.h>
#include <sys/ioctl.h>

RecoveryUI* RecoveryUI::self = nullptr;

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

bool RecoveryUI::OpenInput() {
    self = this;
    ev_init(input_callback, nullptr);
    pthread_t t;
    if (pthread_create(&t, nullptr, input_thread, nullptr) != 0) return false;
    pthread_detach(t);
    return true;
}

void* RecoveryUI::input_thread(void*) {
    for (;;) {
        if (ev_wait(-1) == 0) ev_dispatch();
    }
    return nullptr;
}

int RecoveryUI::input_callback(int fd, short revents, void*) {
    struct input_event ev;
    if (ev_get_input(fd, revents, &ev) != 0) return -1;
    // A cut name is terminated: at most 39 characters into the 40.
    char name[40] = {};
    if (ioctl(fd, EVIOCGNAME(sizeof(name) - 1), name) < 0) name[0] = '\0';
    name[sizeof(name) - 1] = '\0';
    if (Queues(ev.type, ev.code, ev.value) && self != nullptr) self->EnqueueKey(ev.code, name);
    return 0;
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

std::string ScreenRecoveryUI::TextRow(int row) {
    if (row < 0 || row >= kMaxRows) return "";
    pthread_mutex_lock(&updateMutex);
    std::string line(text[row], strnlen(text[row], kMaxCols));
    pthread_mutex_unlock(&updateMutex);
    return line;
}

namespace {
enum { SHOW = 0, HIDE = 1 };
}

// Every flip makes the panel picture anew (a buffer of several MB, freed after it), on whichever
// thread drew: the reset workers are new threads each time. Left to itself the allocator raises
// its mapping threshold after the first such free and from then on keeps one freed copy in each
// thread's arena. A fixed threshold maps and unmaps them every time.
constexpr int kMapAtOrAbove = 1 << 20;

void ScreenRecoveryUI::Init_bak() {
    ZLOGE("<ZELK> ScreenRecoveryUI-Init-Start\n");
    mallopt(M_MMAP_THRESHOLD, kMapAtOrAbove);
    gr_init();
    ZLOGE("<ZELK> ScreenRecoveryUI-Init-1\n");
    text_row = text_col = 0;
    text_rows = gr_fb_height() / 18 < kMaxRows ? gr_fb_height() / 18 : kMaxRows;
    if (text_rows < 1) text_rows = 1;
    text_cols = gr_fb_width() / 10 < kMaxCols - 1 ? gr_fb_width() / 10 : kMaxCols - 1;
    if (text_cols < 1) text_cols = 1;
    ZLOGE("<ZELK> ScreenRecoveryUI-gr_fb_height()=%d, gr_fb_width()=%d\n", gr_fb_height(), gr_fb_width());
    ZLOGE("<ZELK> ScreenRecoveryUI-text_rows=%d, text_cols=%d\n", text_rows, text_cols);
    memset(text, 0, sizeof(text));
    struct {
        const char* file;
        void** surface;
    } pictures[] = {
        {"/system/etc/ZelkKernelATRes/ATView.png", &ATUI_ATView},
        {"/system/etc/ZelkKernelATRes/AingView.png", &ATUI_AgingView},
        {"/system/etc/ZelkKernelATRes/ResetOK.png", &ATUI_ResetOK},
        {"/system/etc/ZelkKernelATRes/ImportCH.png", &ATUI_ImportCH},
        {"/system/etc/ZelkKernelATRes/DoReset.png", &ATUI_DoReset},
    };
    for (auto& p : pictures) {
        int rc = res_create_surface_zelk(p.file, p.surface);
        if (rc < 0) {
            *p.surface = nullptr;
            ZLOGE("missing bitmap %s\n(Code %d)\n", p.file, rc);
        }
    }
    init_flag = true;
    ZLOGE("<ZELK> ScreenRecoveryUI-Init-End\n");
}

void ScreenRecoveryUI::update_screen_zelk(UIElement e, int state) {
    const int W = gr_fb_width(), H = gr_fb_height();
    void* s = nullptr;
    switch (e) {
        case ATView: s = ATUI_ATView; break;
        case AgingView: s = ATUI_AgingView; break;
        case DoReset: s = ATUI_DoReset; break;
        case ResetOK: s = ATUI_ResetOK; break;
        case ImportCH: s = ATUI_ImportCH; break;
        default: break;
    }
    if (s != nullptr) {
        const int w = static_cast<int>(gr_get_width(s)), h = static_cast<int>(gr_get_height(s));
        int x = 0, y = 0;
        switch (e) {
            case ATView:
            case AgingView: x = 20; y = H - h - 20; break;
            case DoReset:
            case ImportCH: x = W - w - 20; y = H - h - 20; break;
            case ResetOK: x = (W - w) / 2; y = (H - h) / 2 - 30; break;
            default: break;
        }
        gr_color(0, 0, 0, state == SHOW ? 254 : 255);
        gr_fill(x - 2, y - 2, x + w + 2, y + h + 2);
        // Hidden means gone: the picture is not drawn again over its black.
        if (state == SHOW) gr_blit(s, 0, 0, w, h, x, y);
    }
    gr_flip_at();
}

void ScreenRecoveryUI::ScreenClean() {
    pthread_mutex_lock(&updateMutex);
    if (!init_flag) Init_bak();
    gr_color(0, 0, 0, 255);
    gr_fill(0, 0, gr_fb_width(), gr_fb_height());
    gr_flip_at();
    pthread_mutex_unlock(&updateMutex);
}

void ScreenRecoveryUI::ShowUI(UIElement e) {
    pthread_mutex_lock(&updateMutex);
    if (!init_flag) Init_bak();
    ZLOGE("<ZELK> mark ShowUI id=%d\n", e);
    if (e == ATView) closeGOPIndex(2);
    update_screen_zelk(e, SHOW);
    pthread_mutex_unlock(&updateMutex);
}

void ScreenRecoveryUI::HideUI(UIElement e) {
    pthread_mutex_lock(&updateMutex);
    if (init_flag) update_screen_zelk(e, HIDE);
    pthread_mutex_unlock(&updateMutex);
}

Device* make_device() {
    Device* d = new (std::nothrow) DefaultDevice();
    if (d != nullptr) ZLOGE("<ZELK> DefaultDevice-INIT\n");
    return d;
}
