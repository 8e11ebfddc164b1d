// Start-up, the worker threads, the key loop and the reset worker.
#pragma once

enum ActionType { ACT_Reset = 0, ACT_ImportCH = 1, ACT_ChangeSource = 2 };
enum HandlerKind { Handler_ChangeChannel = 0 };

// Status pictures.
enum UIElement { ATView = 0, AgingView = 1, DoReset = 2, ResetOK = 3, ImportCH = 4, ImportOK = 5 };

bool isATBoot();
void systemTime(const char* flag);
void wifi_init();
int ZelkFacApi_Init();
void UIShow();  // never returns

// The middleware start wait and what follows it (the initialisation thread's body).
void* InitAction(void*);

void ResetHandler(int act, int msec);
void Handler(int kind, int number, int msec);
// Waits until no delayed Handler request is pending or running (at most timeoutMs); false on
// time-out. For an orderly end: a request may still use the factory API it was made for.
bool WaitHandlersDone(int timeoutMs);

// The daemon's threads other than the key loop and the key input: each is counted while it runs,
// so that the process can end them before exit() destroys the statics they use. False when the
// thread could not start, or the daemon is stopping.
bool startWorker(void* (*body)(void*), void* arg);
// Waits until no worker runs (at most timeoutMs); false on time-out.
bool WaitWorkersDone(int timeoutMs);
// Starts no more workers, tells the UART loop to end and waits for every worker (at most
// timeoutMs); false on time-out. Run before exit().
bool StopWorkers(int timeoutMs);

// One key from the key loop; true when it started a reset.
bool UIHandleKey(const char* device, int key);
// Set by the key loop once the display's key input runs; resets start only after that.
void UISetReady(bool ready);
