/*
 * Replaces a file in one step, so a reader of the target sees either the old content or the new.
 * The bytes go to a hidden temporary file in the target's folder, and commit() syncs it, renames
 * it over the target and then syncs the folder. Without an open temporary file, write() and
 * commit() return false. An object destroyed before commit() removes its temporary file and leaves
 * the target alone.
 */
#include "common/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace board {

namespace {

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". The temporary file must share this folder
// because rename() cannot cross filesystems.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The rename itself is only durable once the folder is on the disk too; the new content is
// already in place when this fails, so it is not reported.
void syncFolder(const std::string& folder) {
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    fsync(dfd);
    close(dfd);
}

}  // namespace

AtomicFile::AtomicFile(std::string hostPath, mode_t mode) : mTarget(std::move(hostPath)) {
    if (mTarget.empty() || mTarget.back() == '/') {
        errno = EISDIR;
        return;
    }
    const std::string prefix = folderOf(mTarget) + "/." + nameOf(mTarget) + ".";
    std::random_device rd;
    // Only a name that is already taken is worth another random suffix; after any other error the
    // constructor stops and errno tells why.
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        snprintf(suffix, sizeof(suffix), "%08x.tmp", static_cast<unsigned>(rd()));
        std::string temp = prefix + suffix;
        // O_EXCL and O_NOFOLLOW: a name planted beforehand (a link anywhere) is never written through.
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            mFd = fd;
            mTemp = temp;
            return;
        }
        if (errno != EEXIST) return;
    }
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (mFd >= 0) {
        // Keeps the errno of the failure that led here, which close() or unlink() could overwrite.
        int saved = errno;
        close(mFd);
        unlink(mTemp.c_str());
        mFd = -1;
        errno = saved;
    }
}

bool AtomicFile::write(const void* data, size_t len) {
    if (mFd < 0) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    while (len > 0) {
        // write() may take only part of the data, so the loop goes on from where it stopped.
        ssize_t n = ::write(mFd, p, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (mFd < 0) return false;
    // The content must be on the disk before the rename, or a crash could leave the target's name
    // on an incomplete file.
    if (fsync(mFd) != 0) {
        discard();
        return false;
    }
    int fd = mFd;
    // Cleared before close(), so the destructor neither closes the descriptor again nor unlinks
    // the temporary name.
    mFd = -1;
    if (close(fd) != 0 || rename(mTemp.c_str(), mTarget.c_str()) != 0) {
        int saved = errno;
        unlink(mTemp.c_str());
        errno = saved;
        return false;
    }
    syncFolder(folderOf(mTarget));
    return true;
}

bool writeFileAtomically(const std::string& hostPath, const void* data, size_t len, mode_t mode) {
    AtomicFile file(hostPath, mode);
    // A failed write skips commit(), and the destructor then removes the partial file.
    return file.write(data, len) && file.commit();
}

}  // namespace board
