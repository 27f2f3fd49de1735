#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fl {

namespace {

AtomicFile::BeforeRenameHook& Hook() {
    static AtomicFile::BeforeRenameHook hook;
    return hook;
}

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string ParentDirectory(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

void AtomicFile::SetBeforeRenameHook(BeforeRenameHook hook) { Hook() = std::move(hook); }

bool AtomicFile::Write(const std::string& path, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    const std::string temp = TempPathFor(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(ErrnoText("cannot create", temp));

    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string text = ErrnoText("cannot write", temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(text);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        std::string text = ErrnoText("cannot flush", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(text);
    }
    if (::close(fd) != 0) {
        std::string text = ErrnoText("cannot close", temp);
        ::unlink(temp.c_str());
        return fail(text);
    }

    if (Hook() && !Hook()(temp)) return fail("write of " + path + " interrupted before the rename");

    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string text = ErrnoText("cannot replace", path);
        ::unlink(temp.c_str());
        return fail(text);
    }
    // The rename itself only lasts once the directory entry is on disk.
    int dir = ::open(ParentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string AtomicFile::SetAside(const std::string& path, const std::string& suffix) {
    std::string target = path + suffix;
    if (::rename(path.c_str(), target.c_str()) != 0) return "";
    return target;
}

bool AtomicFile::Read(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    bytes = s.str();
    return true;
}

}  // namespace fl
