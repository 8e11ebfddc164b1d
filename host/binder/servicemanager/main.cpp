// The context object (handle 0): keeps the name -> binder table of one board root.
#include <binder/IPCThreadState.h>
#include <binder/IServiceManager.h>
#include <binder/ProcessState.h>

#include <stdio.h>

using namespace android;

int main() {
    sp<ProcessState> proc = ProcessState::self();
    if (!proc->becomeContextManager(nullptr, nullptr)) {
        fprintf(stderr, "servicemanager: cannot become the context manager\n");
        return 1;
    }
    IPCThreadState::self()->joinThreadPool(true);
    return 0;
}
