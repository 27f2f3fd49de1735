/*
 * Tries out the files a run is to write by making and removing an empty probe file beside each
 * target, so the target itself is neither created nor changed; the first reason for refusal comes
 * back as text and ends the checks.
 */
#include "app/output_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace frost {

std::string CheckOutputPath(const std::string& flag, const std::string& path) {
    namespace fs = std::filesystem;
    const std::string what = flag + " " + path + ": ";
    std::error_code ec;
    const fs::path target(path);
    // The error_code overloads answer false instead of throwing, so a path that does not exist yet
    // goes on to the folder checks.
    if (fs::is_directory(target, ec)) return what + "is a folder, not a file";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) return what + "cannot make the folder " + folder.string() + ": " + ec.message();
    } else if (!fs::is_directory(folder, ec)) {
        return what + folder.string() + " is not a folder";
    }
    // Only making a file there shows that it can be made (permissions, read-only or
    // virtual file systems such as /proc); the probe is ours alone and goes at once.
    const std::string probe = path + "." + std::to_string(::getpid()) + ".probe";
    // With O_EXCL an existing file of the probe's name makes the open fail, so the unlink below
    // removes only a file made here.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return what + "cannot write in " + folder.string() + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}

std::string CheckOutputPaths(const fl::LaunchOptions& options) {
    std::string error;
    if (!options.record.empty()) error = CheckOutputPath("--record", options.record);
    if (error.empty() && !options.screenshot.empty()) error = CheckOutputPath("--screenshot", options.screenshot);
    auto trace = options.extra.find("trace-hero");
    if (error.empty() && trace != options.extra.end()) error = CheckOutputPath("--trace-hero", trace->second);
    return error;
}

}  // namespace frost
