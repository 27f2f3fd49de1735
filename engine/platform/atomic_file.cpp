#include "engine/platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fl {

namespace {

std::string ParentDirectory(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Temp files this process is writing now, so a cleanup never takes one still in use.
// Never destroyed (nor is the hook below): the save queue's writer may still be finishing a
// write while the statics are torn down at exit, and these are often first made on it.
std::mutex& InFlightMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::set<std::string>& InFlight() {
    static auto* names = new std::set<std::string>;
    return *names;
}

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<name>.<pid>.<n>.tmp": the writer's process id makes the name its own among
// processes; the counter among the writes of one process.
std::string TempName(const std::string& path, unsigned long n) {
    return path + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp";
}

// The process id in a temp name of `path`'s, or 0 when `entry` is not one.
pid_t TempOwner(const std::string& base, const std::string& entry) {
    if (entry.size() <= base.size() + 6 || entry.compare(0, base.size() + 1, base + ".") != 0 ||
        entry.compare(entry.size() - 4, 4, ".tmp") != 0)
        return 0;
    std::string middle = entry.substr(base.size() + 1, entry.size() - base.size() - 5);  // "<pid>.<n>"
    auto dot = middle.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == middle.size() ||
        middle.find_first_not_of("0123456789.") != std::string::npos || middle.find('.', dot + 1) != std::string::npos ||
        dot > 9)
        return 0;
    return static_cast<pid_t>(std::stol(middle.substr(0, dot)));
}

// Removes temp files of `path` that a crashed or interrupted write left: those of
// processes that are gone, and this process's own that no write is using.
void RemoveLeftovers(const std::string& path) {
    std::string dir = ParentDirectory(path), base = BaseName(path);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    pid_t self = ::getpid();
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        pid_t owner = TempOwner(base, e->d_name);
        if (owner <= 0) continue;
        std::string full = dir + "/" + e->d_name;
        bool gone = owner != self && ::kill(owner, 0) != 0 && errno == ESRCH;
        bool ownIdle = false;
        if (owner == self) {
            std::lock_guard<std::mutex> lock(InFlightMutex());
            ownIdle = InFlight().count(full) == 0;
        }
        if (gone || ownIdle) stale.push_back(full);
    }
    ::closedir(d);
    for (const std::string& f : stale) ::unlink(f.c_str());
}

AtomicFile::BeforeRenameHook& Hook() {
    static auto* hook = new AtomicFile::BeforeRenameHook;
    return *hook;
}

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// In the browser the files live in memory until the page writes them to IndexedDB; it
// does so after every whole file is in place.
void Persist() {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.frostleafSyncFiles) Module.frostleafSyncFiles(); });
#endif
}

}  // namespace

void AtomicFile::SetBeforeRenameHook(BeforeRenameHook hook) { Hook() = std::move(hook); }

bool AtomicFile::IsTempFileOf(const std::string& path, const std::string& entry) {
    return TempOwner(BaseName(path), BaseName(entry)) > 0;
}

bool AtomicFile::Write(const std::string& path, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    // A temp name of this write's own, created exclusively: two processes (or threads)
    // saving the same file never write into one temp file, so each rename moves a whole one.
    static std::atomic<unsigned long> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempName(path, ++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(ErrnoText("cannot create", temp));
    {
        std::lock_guard<std::mutex> lock(InFlightMutex());
        InFlight().insert(temp);
    }
    struct Done {
        std::string name;
        ~Done() {
            std::lock_guard<std::mutex> lock(InFlightMutex());
            InFlight().erase(name);
        }
    } done{temp};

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
    RemoveLeftovers(path);
    Persist();
    return true;
}

std::string AtomicFile::SetAside(const std::string& path, const std::string& suffix) {
    // A file set aside earlier is never replaced: later ones are numbered (.corrupt.2, ...).
    // link() refuses an existing name, so two runs cannot pick the same one.
    for (int n = 1; n < 1000; ++n) {
        std::string target = path + suffix + (n == 1 ? "" : "." + std::to_string(n));
#ifdef __EMSCRIPTEN__
        // The browser's file system has no hard links; the page is its only writer.
        if (::access(target.c_str(), F_OK) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) return "";
        Persist();
        return target;
#endif
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                ::unlink(target.c_str());
                return "";
            }
            return target;
        }
        if (errno != EEXIST) return "";
    }
    return "";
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
