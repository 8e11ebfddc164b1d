// linewarden: the factory UART daemon, started in every boot, staying only in the factory mode.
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
    wifi_init();
    ZelkFacApi_Init();
    StartUARTTest();
    UIShow();
    return 0;
}
