#include "usbimporter/UsbImport.h"

#include <android/log.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/BoardPath.h"

#define LOG_TAG "ZelkKernelUSBMountUM"
#define LOGE(...) __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, __VA_ARGS__)

char devbuff[kDevSlots][kDevNameSize];

int startwith(char* path, char* tar) {
    if (path == nullptr || tar == nullptr) return 0;
    size_t n = strlen(tar);
    return strlen(path) > n && strncmp(path, tar, n) == 0 ? 1 : 0;
}

int DevCountByMount(const char* path) {
    DIR* dir = opendir(board::path(path).c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> listing;
    while (struct dirent* e = readdir(dir)) listing.emplace_back(e->d_name);
    closedir(dir);
    return usbimporter::selectDevices(listing);
}

int FileExist(const char* path) {
    FILE* f = fopen(board::path(path).c_str(), "rb");
    if (f == nullptr) {
        LOGE("<File> [%s][Line:%d] NOT Exist %s\n", "FileExist", 131, path);
        return 0;
    }
    LOGE("<File> [%s][Line:%d] Exist %s\n", "FileExist", 133, path);
    fclose(f);
    return 1;
}

namespace usbimporter {

namespace {

// The board formats every command into a buffer of this size.
constexpr size_t kCommandSize = 80;

// The board root as one shell word: it is the only text here not written by this program.
std::string quotedRoot() {
    std::string root = board::root();
    bool plain = true;
    for (char c : root) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '/' || c == '.' || c == '_' || c == '-';
        if (!ok) plain = false;
    }
    if (plain) return root;
    std::string out = "'";
    for (char c : root) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Fills each "%s" of `fmt` with the next argument. The board's text must fit its buffer;
// the text that runs here has every board path (an argument starting with '/') under the root.
bool formatCommand(std::string* run, const char* fmt, std::initializer_list<const char*> args) {
    std::string boardText;
    std::string hostText;
    const std::string root = quotedRoot();
    auto arg = args.begin();
    for (const char* p = fmt; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's' && arg != args.end()) {
            boardText += *arg;
            if ((*arg)[0] == '/') hostText += root;
            hostText += *arg;
            ++arg;
            ++p;
        } else {
            boardText += *p;
            hostText += *p;
        }
    }
    if (boardText.size() >= kCommandSize) return false;
    *run = hostText;
    return true;
}

int runLogged(CommandRunner& runner, const std::string& command) {
    LOGE("%s", command.c_str());
    return runner.run(command);
}

bool isPlainFolder(const struct stat& st) { return S_ISDIR(st.st_mode); }

// Removes the empty folders directly under the mount area that are not mount points. rmdir()
// itself refuses a non-empty folder and a folder something is mounted on.
void clearMountArea() {
    std::string area = board::path(kMountArea);
    int fd = open(area.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat areaSt;
    DIR* dir = fstat(fd, &areaSt) == 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        close(fd);
        return;
    }
    std::vector<std::string> empties;
    while (struct dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (isPlainFolder(st) && st.st_dev == areaSt.st_dev) empties.emplace_back(e->d_name);
    }
    for (const std::string& name : empties) unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    closedir(dir);
}

// The mount point goes only when it is an empty folder on the mount area's own file system.
void removeMountPoint(const std::string& boardPoint) {
    LOGE("%s", ("rmdir " + boardPoint).c_str());
    std::string point = board::path(boardPoint);
    std::string area = board::path(kMountArea);
    struct stat st;
    struct stat areaSt;
    if (lstat(point.c_str(), &st) != 0 || stat(area.c_str(), &areaSt) != 0) return;
    if (!isPlainFolder(st)) {
        LOGE("<nopa> %s is not a folder, kept\n", boardPoint.c_str());
        return;
    }
    if (st.st_dev != areaSt.st_dev) {
        LOGE("<nopa> %s is still mounted, kept\n", boardPoint.c_str());
        return;
    }
    if (rmdir(point.c_str()) != 0) LOGE("<nopa> %s kept: %s\n", boardPoint.c_str(), strerror(errno));
}

// What stands at the import folder's place: only a folder of the disk itself is imported (a link
// could lead anywhere on the board, and opening a FIFO to look at it would block).
enum class FolderKind { Missing, Folder, Other };

FolderKind importFolderKind(const std::string& boardFolder) {
    struct stat st;
    if (lstat(board::path(boardFolder).c_str(), &st) != 0) return FolderKind::Missing;
    if (S_ISDIR(st.st_mode)) return FolderKind::Folder;
    LOGE("<nopa> %s is %s, not imported\n", boardFolder.c_str(), S_ISLNK(st.st_mode) ? "a link" : "not a folder");
    return FolderKind::Other;
}

const char* entryKind(mode_t mode) {
    if (S_ISLNK(mode)) return "a link";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device node";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file or folder";
}

struct CopyTally {
    int copied = 0;
    int skipped = 0;
    int failed = 0;
};

// The disk's file goes to a new entry that then replaces the destination's: whatever stood there
// (a link, a node, a file) is never opened, so nothing outside the folder can be written.
// Returns 0, or the errno of the step that failed.
int copyFile(int from, int to, const char* name, mode_t mode) {
    static const char kTemp[] = ".usbimport.tmp";
    int in = openat(from, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return EINVAL;
    }
    unlinkat(to, kTemp, 0);
    int out = openat(to, kTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (out < 0) {
        int err = errno;
        close(in);
        return err;
    }
    int err = 0;
    char buf[65536];
    while (err == 0) {
        ssize_t n = read(in, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        for (ssize_t done = 0; err == 0 && done < n;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) err = w < 0 ? errno : EIO;
            else done += w;
        }
    }
    close(in);
    // On the disk before it replaces the old file: a power cut leaves one or the other whole.
    if (err == 0 && fsync(out) != 0) err = errno;
    if (close(out) != 0 && err == 0) err = errno;
    if (err == 0 && renameat(to, kTemp, to, name) != 0) err = errno;
    if (err != 0) unlinkat(to, kTemp, 0);
    else fsync(to);
    return err;
}

// The destination folder of that name, made when missing; any other entry in its place is
// replaced (unlinked, never followed).
int openDestFolder(int to, const char* name, mode_t mode) {
    struct stat st;
    if (fstatat(to, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode) && unlinkat(to, name, 0) != 0)
        return -1;
    if (mkdirat(to, name, (mode & 0777) | S_IRWXU) != 0 && errno != EEXIST) return -1;
    return openat(to, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Copies regular files and folders of `from` into `to`, depth first; anything else is skipped
// with a log line. `shown` is the board path of `from`, for the log. Both descriptors are closed.
void copyFolder(int from, int to, const std::string& shown, bool topLevel, CopyTally& tally) {
    DIR* dir = fdopendir(from);
    if (dir == nullptr) {
        close(from);
        close(to);
        ++tally.failed;
        return;
    }
    while (struct dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        // The board copied "folder/*": the shell's pattern leaves out names starting with a dot.
        if (topLevel && name[0] == '.') continue;
        std::string entry = shown + "/" + name;
        struct stat st;
        if (fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            LOGE("<nopa> %s not copied: %s\n", entry.c_str(), strerror(errno));
            ++tally.failed;
        } else if (S_ISREG(st.st_mode)) {
            int err = copyFile(from, to, name, st.st_mode);
            if (err == 0) {
                ++tally.copied;
            } else {
                LOGE("<nopa> %s not copied: %s\n", entry.c_str(), strerror(err));
                ++tally.failed;
            }
        } else if (S_ISDIR(st.st_mode)) {
            int sub = openat(from, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            int subTo = sub >= 0 ? openDestFolder(to, name, st.st_mode) : -1;
            if (sub < 0 || subTo < 0) {
                LOGE("<nopa> %s not copied: %s\n", entry.c_str(), strerror(errno));
                if (sub >= 0) close(sub);
                ++tally.failed;
            } else {
                copyFolder(sub, subTo, entry, false, tally);
            }
        } else {
            LOGE("<nopa> %s skipped: %s\n", entry.c_str(), entryKind(st.st_mode));
            ++tally.skipped;
        }
    }
    closedir(dir);
    close(to);
}

// The import itself; logs its outcome as it was.
void importFolder(const std::string& boardFolder) {
    LOGE("<nopa> copy %s/* to %s\n", boardFolder.c_str(), kDatabaseFolder);
    int from = open(board::path(boardFolder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int to = open(board::path(kDatabaseFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (from < 0 || to < 0) {
        LOGE("Import ATV failed, %s cannot be opened: %s\n", from < 0 ? boardFolder.c_str() : kDatabaseFolder,
             strerror(errno));
        if (from >= 0) close(from);
        if (to >= 0) close(to);
        return;
    }
    CopyTally tally;
    copyFolder(from, to, boardFolder, true, tally);
    if (tally.failed > 0) {
        LOGE("Import ATV failed, %d entries not copied, %d copied\n", tally.failed, tally.copied);
        return;
    }
    LOGE("Import ATV OK\n");
    if (tally.skipped > 0) LOGE("<nopa> %d entries skipped: only files and folders are imported\n", tally.skipped);
}

}  // namespace

int ShellRunner::run(const std::string& command) { return system(command.c_str()); }

bool isDeviceName(const std::string& name) {
    if (name.size() <= 2 || name.size() >= static_cast<size_t>(kDevNameSize)) return false;
    if (name.compare(0, 2, "sd") != 0) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

int selectDevices(const std::vector<std::string>& listing) {
    memset(devbuff, 0, sizeof(devbuff));
    int matches = 0;
    int stored = 0;
    for (const std::string& name : listing) {
        if (!isDeviceName(name)) continue;
        // Each disk shows as two nodes (disk and partition): every second match is kept.
        if (matches % 2 == 0 && stored < kDevSlots) {
            memcpy(devbuff[stored], name.c_str(), name.size() + 1);
            ++stored;
        }
        ++matches;
    }
    int count = matches / 2;
    return count < stored ? count : stored;
}

int importFromUsb(CommandRunner& runner) {
    LOGE("<nopa> Usage:import CHDB By usbdisk main-Start\n");

    clearMountArea();
    std::string areaMkdir;
    if (formatCommand(&areaMkdir, "busybox mkdir -p %s", {kMountArea})) runner.run(areaMkdir);

    int count = DevCountByMount(kDevFolder);
    LOGE("DevCountByMount count=%d\n", count);

    bool imported = false;
    for (int slot = 0; slot < kDevSlots && slot < count; ++slot) {
        const char* name = devbuff[slot];
        LOGE("<nopa> path[%d] = %s\n", slot, name);
        // Only names of the device form reach a command.
        if (!isDeviceName(name)) continue;

        std::string point = std::string(kMountArea) + "/" + name;
        std::string folder = point + "/" + kImportFolder;
        std::string mkdirCmd, mountCmd, umountCmd;
        // Every command of this disk must fit before any runs: a half-done disk would stay mounted.
        bool fits = formatCommand(&mkdirCmd, "busybox mkdir -p %s/%s", {kMountArea, name}) &&
                    formatCommand(&umountCmd, "busybox umount %s/%s", {kMountArea, name});
        // The disk is only read: no writes, devices, set-uid or programs from it, when the options
        // still fit the board's buffer.
        if (fits && !formatCommand(&mountCmd, "busybox mount -o ro,nosuid,nodev,noexec %s/%s %s/%s",
                                   {kDevFolder, name, kMountArea, name})) {
            fits = formatCommand(&mountCmd, "busybox mount %s/%s %s/%s", {kDevFolder, name, kMountArea, name});
            if (fits) LOGE("<nopa> mount options for %s do not fit the 80-byte command, mounted without them\n", name);
        }
        if (!fits) {
            LOGE("<nopa> device name %s too long for a command, skipped\n", name);
            continue;
        }

        runLogged(runner, mkdirCmd);
        runLogged(runner, mountCmd);
        LOGE("ATVDB Path=%s", folder.c_str());
        FolderKind kind = importFolderKind(folder);
        if (kind != FolderKind::Other && FileExist(folder.c_str()) && kind == FolderKind::Folder) {
            importFolder(folder);
            // A failed copy still ends the import, as on the board.
            imported = true;
        }
        runner.run("sync");
        runLogged(runner, umountCmd);
        removeMountPoint(point);
        runner.run("sync");
        if (imported) {
            LOGE("leaveflag == 1 Leave usbimporter\n");
            break;
        }
    }

    LOGE("Usage:import CHDB By usbdisk main-End\n");
    return 0;
}

}  // namespace usbimporter
