// A whole file replaced in one step. The new content goes to a temporary file beside the target
// (same folder, so the rename stays on one filesystem), created afresh and never through a link,
// is flushed to the disk, and is then renamed over the target. Until the rename the old file is
// untouched, so a full disk, a killed process or a power cut leaves either the old content or
// the new one, never a truncated mix.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace board {

class AtomicFile {
public:
    // `hostPath` is the path to open (already through board::path()). The temporary file is
    // created with `mode` (less the umask); 0600 keeps it private.
    explicit AtomicFile(std::string hostPath, mode_t mode = 0600);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The temporary file's descriptor, -1 when it could not be created (errno tells why).
    int fd() const { return mFd; }
    // Writes all `len` bytes at the current position; false on any failure.
    bool write(const void* data, size_t len);
    // fsync, close, rename over the target, fsync of the folder. False when any step before the
    // rename failed: the temporary file is removed and the target is as it was.
    bool commit();

private:
    void discard();

    std::string mTarget;
    std::string mTemp;
    int mFd = -1;
};

// The whole content of `hostPath` replaced by `len` bytes of `data`, as above.
bool writeFileAtomically(const std::string& hostPath, const void* data, size_t len, mode_t mode = 0600);

}  // namespace board
