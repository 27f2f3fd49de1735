/*
 * Takes a blocking exclusive flock on a separate ".lock" file, which stays on disk after the lock
 * is released.
 */
#include "engine/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace fl {

FileLock::FileLock(const std::string& path) {
    fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // A signal only restarts the wait; another error leaves fd at -1, so Locked() is false.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        fd = -1;
        return;
    }
}

FileLock::~FileLock() {
    if (fd >= 0) ::close(fd);  // closing drops the lock
}

}  // namespace fl
