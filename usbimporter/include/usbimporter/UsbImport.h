// Import of a customer channel database from a USB disk into the middleware's database folder.
#pragma once

#include <string>
#include <vector>

// Names of the candidate device nodes found by DevCountByMount().
constexpr int kDevSlots = 10;
constexpr int kDevNameSize = 80;
extern char devbuff[kDevSlots][kDevNameSize];

// 1 when `path` is strictly longer than `tar` and begins with it.
int startwith(char* path, char* tar);
// Lists the board folder `path` and fills devbuff; returns the number of disks found.
int DevCountByMount(const char* path);
// 1 when the board path can be opened for reading.
int FileExist(const char* path);

namespace usbimporter {

// Fixed places on the board.
constexpr const char* kDevFolder = "/dev/block";
constexpr const char* kMountArea = "/mnt/usb";
constexpr const char* kImportFolder = "ZELKCusCHTab_KX519";
constexpr const char* kDatabaseFolder = "/tvdatabase/Database/";

// Runs one shell command; returns what system() returns.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual int run(const std::string& command) = 0;
};

// The board's way: system().
class ShellRunner : public CommandRunner {
public:
    int run(const std::string& command) override;
};

// Selection of the device names from a folder listing, in listing order: fills devbuff and
// returns the disk count (see DevCountByMount).
int selectDevices(const std::vector<std::string>& listing);

// A name that may stand in a command: "sd" followed by lower-case letters and digits.
bool isDeviceName(const std::string& name);

// The whole import: clears the mount area, then mounts each disk in turn until one holds the
// import folder. Always 0.
int importFromUsb(CommandRunner& runner);

}  // namespace usbimporter
