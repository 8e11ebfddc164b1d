// Status pictures and key input. Built without the display stack, the screen UI only logs what
// it would show and opens no input device, so that resets still run end to end.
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

protected:
    // Whether the input devices are opened and read (the display stack's event reader).
    virtual bool OpenInput() { return false; }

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

private:
    pthread_mutex_t updateMutex = PTHREAD_MUTEX_INITIALIZER;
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
