// usbimporter: imports the customer channel database from the first USB disk that holds it.
#include "usbimporter/UsbImport.h"

int main() {
    usbimporter::ShellRunner runner;
    return usbimporter::importFromUsb(runner);
}
