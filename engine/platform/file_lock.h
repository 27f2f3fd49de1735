// An exclusive lock between processes on one file of the data folder, held while the
// object lives (flock on a lock file beside it, made when missing). The system drops the
// lock of a process that dies, so a crash never leaves the file locked.
#pragma once

#include <string>

namespace fl {

class FileLock {
public:
    // Waits for the lock on `path` + ".lock". Locked() is false (and nothing waited for)
    // when the lock file cannot be made, for example in a read-only folder.
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Locked() const { return fd >= 0; }

private:
    int fd = -1;
};

}  // namespace fl
