// Start-up, worker threads, the key loop and the reset worker.
#include "linewarden/ZelkKernelAT.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>

#include "linewarden/FacApi_DataControl.h"
#include "linewarden/FacBackend.h"
#include "linewarden/FacLog.h"
#include "linewarden/ZelkFacUart.h"
#include "linewarden/facapi.h"
#include "linewarden/facapi_common.h"

namespace {

std::atomic<bool> g_uiReady{false};

constexpr int kStartWaitReads = 81;
constexpr int kStartWaitMs = 100;

struct ResetRequest {
    int act;
    int msec;
};

struct HandlerRequest {
    int kind;
    int number;
    int msec;
};

// Never destroyed: a worker may still end while exit() runs the destructors.
struct Workers {
    std::mutex lock;
    std::condition_variable done;
    int running = 0;
    bool stopping = false;
};
Workers& workers() {
    static Workers* const w = new Workers();
    return *w;
}

struct WorkerStart {
    void* (*body)(void*);
    void* arg;
};

void* runWorker(void* p) {
    WorkerStart start = *static_cast<WorkerStart*>(p);
    delete static_cast<WorkerStart*>(p);
    start.body(start.arg);
    Workers& w = workers();
    std::lock_guard<std::mutex> l(w.lock);
    --w.running;
    w.done.notify_all();  // under the lock: the waiter cannot return before this thread is done with it
    return nullptr;
}

bool startDetached(void* (*body)(void*), void* arg) { return startWorker(body, arg); }

void* initWifiAction(void*) {
    ZLOGE("wifi_init");
    facBackend()->LoadWifiDriver();
    SystemCmd("wlan0up");
    SystemCmd("eth0up");
    return nullptr;
}

// One reset-worker action at a time: a second one waits, then runs.
pthread_mutex_t g_actionMutex = PTHREAD_MUTEX_INITIALIZER;

void* ResetAction(void* arg) {
    ResetRequest req = *static_cast<ResetRequest*>(arg);
    delete static_cast<ResetRequest*>(arg);
    FacBackend* b = facBackend();
    pthread_mutex_lock(&g_actionMutex);
    ZLOGE("<ZELK> ATStartChangeSource<2> act=0x%08x\n", req.act);
    switch (req.act) {
        case ACT_Reset:
            ZLOGE("<QMR> mhandler ACT_Reset Wait act=%d, msec=%d\n", req.act, req.msec);
        {
            b->ShowUI(DoReset);
            bool ok = OnTVResetListener();
            sleepMs(req.msec);
            // The line must not be told the user data is gone when it is not: the
            // in-progress picture stays.
            if (ok) {
                b->HideUI(DoReset);
                b->ShowUI(ResetOK);
            } else {
                ZLOGE("<ZELK> reset failed: DataClean\n");
            }
            break;
        }
        case ACT_ImportCH:
            ZLOGE("<QMR> mhandler ACT_ImportCH Wait act=%d, msec=%d\n", req.act, req.msec);
            OnImportChannelListener();
            sleepMs(req.msec);
            break;
        case ACT_ChangeSource:
            ZLOGE("<QMR> mhandler ACT_ChangeSource Wait act=%d, msec=%d\n", req.act, req.msec);
            ZLOGE("<ZELK> ATStartChangeSource times=%d\n", 2);
            b->SetInitInputSource2ATV();
            sleepMs(req.msec);
            ZLOGE("<ZELK> ATStartChangeSource times=%d\n", 1);
            b->SetInitInputSource2ATV();
            sleepMs(req.msec);
            break;
        default:
            break;
    }
    pthread_mutex_unlock(&g_actionMutex);
    return nullptr;
}

// Delayed requests not yet finished (see WaitHandlersDone).
std::atomic<int> g_handlersPending{0};

void* mhandler(void* arg) {
    HandlerRequest req = *static_cast<HandlerRequest*>(arg);
    delete static_cast<HandlerRequest*>(arg);
    if (req.kind == Handler_ChangeChannel) {
        ZLOGE("<KX527> Handler_ChangeChannel, Num=%d, msec=%d\n", req.number, req.msec);
        sleepMs(req.msec);
        facBackend()->ChangeChannel(req.number);
    }
    g_handlersPending.fetch_sub(1, std::memory_order_release);
    return nullptr;
}

}  // namespace

bool startWorker(void* (*body)(void*), void* arg) {
    Workers& w = workers();
    auto* start = new (std::nothrow) WorkerStart{body, arg};
    if (start == nullptr) return false;
    {
        std::lock_guard<std::mutex> l(w.lock);
        if (w.stopping) {
            delete start;
            return false;
        }
        ++w.running;
    }
    pthread_t tid;
    if (pthread_create(&tid, nullptr, runWorker, start) != 0) {
        delete start;
        std::lock_guard<std::mutex> l(w.lock);
        --w.running;
        w.done.notify_all();
        return false;
    }
    pthread_detach(tid);
    return true;
}

bool WaitWorkersDone(int timeoutMs) {
    Workers& w = workers();
    std::unique_lock<std::mutex> l(w.lock);
    return w.done.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return w.running == 0; });
}

bool StopWorkers(int timeoutMs) {
    {
        Workers& w = workers();
        std::lock_guard<std::mutex> l(w.lock);
        w.stopping = true;
    }
    StopUARTTest();
    return WaitWorkersDone(timeoutMs);
}

bool isATBoot() {
    std::string v = SystemPropertyGet("ro.boot.AT_K", "0");
    return strtol(v.c_str(), nullptr, 10) == 1;
}

void systemTime(const char* flag) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long ms = static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    ZLOGE("<SystemTime> %s time=%ld\n", flag, ms);
}

void wifi_init() { startDetached(initWifiAction, nullptr); }

void* InitAction(void*) {
    ZLOGE("<ZELK> InitAction Start\n");
    // The middleware says when it runs; after 81 reads the daemon goes on without it.
    for (int read = 1;; ++read) {
        std::string started = SystemPropertyGet("zelk.halvo.atStarted", "0");
        if (strtol(started.c_str(), nullptr, 10) == 1 || read == kStartWaitReads) break;
        sleepMs(kStartWaitMs);
    }
    FacBackend* b = facBackend();
    b->InitFacApi();
    b->SetInitInputSource2ATV();
    ZLOGE("<ZELK> InitAction End\n");
    return nullptr;
}

int ZelkFacApi_Init() {
    ZLOGE("<ZELK> FacApi_KX527_Init\n");
    startDetached(InitAction, nullptr);
    FacApi_DataControl* data = new (std::nothrow) FacApi_DataControl();
    if (data != nullptr) data->Init();
    mData = data;
    FacApi_CommonFun* com = new (std::nothrow) FacApi_CommonFun();
    if (com != nullptr) com->Init();
    mCom.store(com, std::memory_order_release);
    return 0;
}

void UISetReady(bool ready) { g_uiReady = ready; }

void ResetHandler(int act, int msec) {
    ZLOGE("<ZELK KERNEL AT> ResetHandler ACT=%d", act);
    if (!g_uiReady) return;
    ZLOGE("<QMR> mhandler ResetHandler Wait act=%d, msec=%d\n", act, msec);
    auto* req = new (std::nothrow) ResetRequest{act, msec};
    if (req == nullptr) return;
    if (!startDetached(ResetAction, req)) delete req;
    ZLOGE("<QMR> mhandler ResetHandler Wait act=%d, msec=%d\n", act, msec);
}

void Handler(int kind, int number, int msec) {
    auto* req = new (std::nothrow) HandlerRequest{kind, number, msec};
    if (req == nullptr) return;
    g_handlersPending.fetch_add(1, std::memory_order_relaxed);
    if (!startDetached(mhandler, req)) {
        delete req;
        g_handlersPending.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool WaitHandlersDone(int timeoutMs) {
    for (int waited = 0; g_handlersPending.load(std::memory_order_acquire) > 0; waited += 10) {
        if (waited >= timeoutMs) return false;
        usleep(10000);
    }
    return true;
}

bool UIHandleKey(const char* device, int key) {
    if (key == -1) return false;
    ZLOGE("[ dev:%s ] key = %d\n", device, key);
    if (strcmp(device, "Halvo Smart TV IR Receiver") == 0) {
        ZLOGE("<ZELK> Device_Remote key=0x%03x\n", key);
        switch (key) {
            case 398:
                ZLOGE("KEY_RED Call Reset Function");
                ResetHandler(ACT_Reset, 1000);
                return g_uiReady;
            case 399:
                ZLOGE("KEY_GREEN Exit");
                return false;
            case 400:
                ZLOGE("KEY_RED Call Reset Function");
                return false;
            case 798:
                ZLOGE("KEY_ZLK_FAC_F1 Leave Kernel AT");
                ResetHandler(ACT_Reset, 100);
                return g_uiReady;
            default:
                return false;
        }
    }
    if (strcmp(device, "Halvo Smart TV Keypad") == 0) {
        ZLOGE("<ZELK> Device_Keypad key=0x%03x\n", key);
        const char* digit = nullptr;
        switch (key) {
            case 30: digit = "6"; break;
            case 35: digit = "0"; break;
            case 37: digit = "2"; break;
            case 38: digit = "1"; break;
            case 48: digit = "5"; break;
            case 49: digit = "3"; break;
            case 50: digit = "4"; break;
            default: break;
        }
        if (digit != nullptr) SystemPropertySet("persist.sys.persskey", digit);
    }
    return false;
}

void UIShow() {
    ZLOGE("<ZELK> recovery UIShow-Starting\n");
    FacBackend* b = facBackend();
    bool haveUI = b->InitUI();
    ZLOGE("<ZELK> recovery make_device-End\n");
    systemTime("show ATView");
    if (!haveUI) {
        // No display and no key input on this build: the UART thread does the work.
        ZLOGE("<ZELK> no status display, key loop idle\n");
        for (;;) pause();
    }
    UISetReady(true);
    for (;;) {
        int key = b->WaitKey();
        std::string dev = b->GetDeviceName();
        UIHandleKey(dev.c_str(), key);
    }
}
