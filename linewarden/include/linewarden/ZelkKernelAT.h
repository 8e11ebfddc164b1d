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

// One key from the key loop; true when it started a reset.
bool UIHandleKey(const char* device, int key);
// Set by the key loop once the display's key input runs; resets start only after that.
void UISetReady(bool ready);
