/*
 * Holds one process-wide folder path for saved data, chosen from the launch options or the
 * environment. Each change goes through SetPath, which strips the path, counts the move and
 * creates the directories. Reading Path before anything was configured runs SetPath on the
 * default. A store that remembers the Generation it was opened under can tell later that the
 * folder has moved.
 */
#include "engine/platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"

namespace fl {

namespace {

struct State {
    std::string path;
    bool configured = false;
    int generation = 0;
};

State& S() {
    static State s;
    return s;
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// Stops at one character, so the root "/" survives while "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

std::string DataFolder::DefaultPath() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDirectory() + "/.local/share";
    return WithoutTrailingSlash(base) + "/frostleaf";
}

std::string DataFolder::PathFor(const LaunchOptions& options) {
    std::string dir = options.dataDir;
    if (dir.empty()) {
        auto it = options.extra.find("data-dir");
        if (it != options.extra.end()) dir = it->second;
    }
    return WithoutTrailingSlash(dir.empty() ? DefaultPath() : dir);
}

void DataFolder::Configure(const LaunchOptions& options) { SetPath(PathFor(options)); }

bool DataFolder::SetPath(const std::string& dir) {
    State& s = S();
    std::string p = WithoutTrailingSlash(dir.empty() ? DefaultPath() : dir);
    // Compares stripped paths: "/a/b/" after "/a/b" is no move and leaves the generation alone.
    if (p != s.path) s.generation++;
    s.path = p;
    // Set before the folder is created, so after a failure Path() keeps the chosen folder and does
    // not fall back to the default.
    s.configured = true;
    std::error_code ec;
    std::filesystem::create_directories(s.path, ec);
    if (ec || !std::filesystem::is_directory(s.path, ec)) {
        Log::Warning("PLATFORM: cannot create the data folder " + s.path + ": " +
                     (ec ? ec.message() : std::string("not a directory")));
        return false;
    }
    return true;
}

const std::string& DataFolder::Path() {
    if (!S().configured) SetPath(DefaultPath());
    return S().path;
}

std::string DataFolder::File(const std::string& name) { return Path() + "/" + name; }

int DataFolder::Generation() {
    // Settles the default folder first, so that the number returned already counts it.
    Path();
    return S().generation;
}

}  // namespace fl
