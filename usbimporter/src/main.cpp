// usbimporter: imports the customer channel database from the first USB disk that holds it.
//   usbimporter           the import
//   usbimporter --help    this usage, nothing mounted
#include <cstdio>
#include <cstring>

#include "usbimporter/UsbImport.h"

int main(int argc, char** argv) {
    const char* usage =
        "usage: usbimporter\n"
        "Mounts each USB disk in turn and copies the customer channel database from the first\n"
        "that holds it into the middleware's folder.\n";
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(usage, stdout);
        return 0;
    }
    if (argc != 1) {
        fputs(usage, stderr);
        return 2;
    }
    usbimporter::ShellRunner runner;
    return usbimporter::importFromUsb(runner);
}
