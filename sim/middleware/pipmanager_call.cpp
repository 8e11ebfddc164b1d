// Asks the simulated PIP manager to send an event to its listeners, for people and tests:
//   pipmanager-call sendEvent CODE      prints how many listeners it reached
#include <binder/IServiceManager.h>
#include <binder/Parcel.h>
#include <binder/ProcessState.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SimMediaManagers.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: pipmanager-call sendEvent CODE   the simulated PIP manager sends event CODE to its listeners\n"
                    "exit status: 0 sent, 1 no connection to the service, 2 wrong arguments (nothing sent)\n");
        return 0;
    }
    char* end = nullptr;
    const long code = argc == 3 ? std::strtol(argv[2], &end, 0) : 0;
    if (argc != 3 || std::strcmp(argv[1], "sendEvent") != 0 || end == argv[2] || *end != '\0' || code < INT32_MIN ||
        code > INT32_MAX) {
        std::fprintf(stderr, "usage: pipmanager-call sendEvent CODE\n");
        return 2;
    }
    android::sp<android::IServiceManager> sm = android::defaultServiceManager();
    android::sp<android::IBinder> b = sm != nullptr ? sm->checkService(android::String16("halvo.PipManager")) : nullptr;
    if (b == nullptr) {
        std::fprintf(stderr, "pipmanager-call: no connection to the service\n");
        return 1;
    }
    android::Parcel data, reply;
    data.writeInt32(static_cast<int32_t>(code));
    if (b->transact(sim::kSendEventCode, data, &reply) != android::NO_ERROR) {
        std::fprintf(stderr, "pipmanager-call: the call failed\n");
        return 1;
    }
    std::printf("sent to %d\n", reply.readInt32());
    return 0;
}
