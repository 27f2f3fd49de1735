/*
 * Loads a file into memory under a caller's byte limit and parses JSON text only once its shape
 * has been checked. Callers run Read first and hand its bytes to ParseJson, which knows no path,
 * so the caller adds the file name to that error. Both fill their output only on success; a
 * failure leaves it as it was and sets error.
 */
#include "engine/platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/assets.h"

namespace fl {

DATAREAD DataFile::Read(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A folder on the way that is a file: there is no such file either.
        bool missing = errno == ENOENT || errno == ENOTDIR;
        error = path + (missing ? ": no such file" : std::string(": cannot be opened: ") + std::strerror(errno));
        return missing ? DATAREAD::MISSING : DATAREAD::UNREADABLE;
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so the kind is checked here, on the descriptor that
    // will be read rather than on the path again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": cannot be opened: not a regular file";
        ::close(fd);
        return DATAREAD::UNREADABLE;
    }
    auto tooLarge = [&](unsigned long long size) {
        error = path + ": " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                " this file may have";
        ::close(fd);
        return DATAREAD::TOO_LARGE;
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge(static_cast<unsigned long long>(st.st_size));
    // The file may grow while it is read: never take in more than the bound.
    std::string out(static_cast<size_t>(st.st_size), '\0');
    size_t have = 0;
    for (;;) {
        // A full buffer grows by 4096 up to one byte past the limit, which tells a file exactly at
        // the limit from a larger one. With maxBytes 10000 and a 3000-byte file it grows to 7096,
        // reads 0 and is trimmed to 3000; a file still growing fills 10001 and is refused.
        if (have == out.size()) {
            if (out.size() > maxBytes) return tooLarge(out.size());
            out.resize(std::min(maxBytes + 1, out.size() + 4096));
        }
        ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = path + ": cannot be read: " + std::strerror(errno);
            ::close(fd);
            return DATAREAD::UNREADABLE;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    if (have > maxBytes) {
        error = path + ": more than the " + std::to_string(maxBytes) + " bytes this file may have";
        return DATAREAD::TOO_LARGE;
    }
    out.resize(have);
    bytes = std::move(out);
    return DATAREAD::OK;
}

bool DataFile::ParseJson(const std::string& text, Json& out, std::string& error) {
    if (std::string problem = JsonShapeProblem(text); !problem.empty()) {
        error = "not valid JSON: " + problem;
        return false;
    }
    // With exceptions off, a syntax error comes back as a discarded value.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    out = std::move(j);
    return true;
}

}  // namespace fl
