// Runs $PROJECT_BIN/servicemanager for one test, in the BOARD_ROOT in force when it is made
// (make a testing_support::ScopedBoardRoot first). The constructor returns once the service
// manager accepts connections; the destructor kills and reaps it. It also dies with the thread
// that made it (so a killed test leaves none behind): make it on the test's own thread.
#pragma once

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "common/BoardPath.h"
#include "testing/BoardRoot.h"

namespace testing_support {

class ScopedServiceManager {
public:
    ScopedServiceManager() {
        const std::string program = binDir() + "/servicemanager";
        mSocket = board::path("/dev/binder/servicemanager");
        if (access(program.c_str(), X_OK) != 0) {
            fprintf(stderr, "ScopedServiceManager: no %s (PROJECT_BIN names the built programs' "
                            "folder, e.g. PROJECT_BIN=build/bin)\n", program.c_str());
            return;
        }
        const pid_t parent = getpid();
        mPid = fork();
        if (mPid == 0) {
            // Goes with the test, also when the test is killed.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            execl(program.c_str(), "servicemanager", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (mPid < 0) return;
        // Up to 10 s for a loaded machine; normally a few milliseconds.
        for (int i = 0; i < 2000; i++) {
            if (canConnect()) {
                mReady = true;
                break;
            }
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                break;
            }
            const timespec pause{0, 5 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }

    ~ScopedServiceManager() { stop(); }

    ScopedServiceManager(const ScopedServiceManager&) = delete;
    ScopedServiceManager& operator=(const ScopedServiceManager&) = delete;

    // Kills the service manager now (SIGKILL) and reaps it.
    void stop() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            int status = 0;
            while (waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
            }
            mPid = -1;
        }
        mReady = false;
    }

    // True when the service manager runs and accepted a connection.
    bool ready() const { return mReady; }
    pid_t pid() const { return mPid; }
    // The service manager's endpoint (host path).
    const std::string& socketPath() const { return mSocket; }

private:
    bool canConnect() const {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (mSocket.size() >= sizeof(addr.sun_path)) {
            close(fd);
            return false;
        }
        mSocket.copy(addr.sun_path, mSocket.size());
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        close(fd);
        return ok;
    }

    pid_t mPid = -1;
    bool mReady = false;
    std::string mSocket;
};

}  // namespace testing_support
