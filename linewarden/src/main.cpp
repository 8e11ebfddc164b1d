// linewarden: the factory UART daemon, started in every boot, staying only in the factory mode.
#include <binder/ProcessState.h>

#include <cstdlib>

#include "linewarden/FacLog.h"
#include "linewarden/ZelkFacUart.h"
#include "linewarden/ZelkKernelAT.h"

int main(int, char**) {
    ZLOGE("<KernelAT> factory init start = %d\n", 4);
    systemTime("main");
    if (!isATBoot()) {
        ZLOGE("mainThread End!");
        exit(0);
    }
    // Death notices of the middleware (and its events) arrive on binder pool threads: without
    // them a dead service would never be noticed and never reached again.
    android::ProcessState::self()->startThreadPool();
    wifi_init();
    ZelkFacApi_Init();
    StartUARTTest();
    UIShow();
    return 0;
}
