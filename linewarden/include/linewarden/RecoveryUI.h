// Status pictures and key input, over the display stack's minui.
#pragma once

#include <pthread.h>

#include <string>

#include "linewarden/ZelkKernelAT.h"

class RecoveryUI {
public:
    RecoveryUI();
    virtual ~RecoveryUI() = default;
    virtual void Init();
    virtual void Print(const char* fmt, ...) = 0;
    virtual void ScreenClean() = 0;
    virtual void ShowUI(UIElement e) = 0;
    virtual void HideUI(UIElement e) = 0;
    // The oldest queued key; waits in 50 s steps until there is one.
    virtual int WaitKey();
    virtual std::string GetDeviceName();

    // Queues a released key; dropped while three are queued.
    void EnqueueKey(int code, const char* device);
    // Whether an input event is queued: key releases below 1536 only.
    static bool Queues(int type, int code, int value);

    // The per-device input callback: reads one event and queues a key release.
    static int input_callback(int fd, short revents, void* data);

protected:
    // Opens the input devices and starts the input thread.
    bool OpenInput();
    static void* input_thread(void*);
    static RecoveryUI* self;

    static constexpr int kKeyMax = 1536;
    pthread_mutex_t key_queue_mutex;
    pthread_cond_t key_queue_cond;
    int key_queue[3] = {};
    int key_queue_len = 0;
    char dev_name[40] = {};
    bool key_pressed[kKeyMax] = {};
};

class ScreenRecoveryUI : public RecoveryUI {
public:
    void Init() override;
    void Print(const char* fmt, ...) override;
    void ScreenClean() override;
    void ShowUI(UIElement e) override;
    void HideUI(UIElement e) override;
    // One row of the text screen as Print left it (the screen is never drawn).
    std::string TextRow(int row);

private:
    void Init_bak();  // the display, brought up by the first ShowUI under updateMutex
    void update_screen_zelk(UIElement e, int state);

    pthread_mutex_t updateMutex = PTHREAD_MUTEX_INITIALIZER;
    void* ATUI_ATView = nullptr;
    void* ATUI_AgingView = nullptr;
    void* ATUI_ResetOK = nullptr;
    void* ATUI_ImportCH = nullptr;
    void* ATUI_DoReset = nullptr;
    bool init_flag = false;
    static constexpr int kMaxRows = 32;
    static constexpr int kMaxCols = 96;
    char text[kMaxRows][kMaxCols] = {};
    int text_cols = kMaxCols - 1;
    int text_rows = kMaxRows;
    int text_col = 0;
    int text_row = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual RecoveryUI* GetUI() = 0;
};

class DefaultDevice : public Device {
public:
    DefaultDevice() : ui(new ScreenRecoveryUI()) {}
    RecoveryUI* GetUI() override { return ui; }

private:
    RecoveryUI* ui;
};

// Null when it cannot be made.
Device* make_device();
