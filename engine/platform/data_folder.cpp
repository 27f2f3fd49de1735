/*
 * Works out where data, settings and cache live, from the launch options or the XDG variables, and
 * keeps the answer in one process-wide state. Configure resolves the paths, SetPaths records them
 * and creates the data and settings folders, and MoveFiles then brings over old settings. The
 * getters go through Path first, which sets up a default if nothing has been configured yet. The
 * cache folder is only named here, not created.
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

struct FolderState {
    std::string path;
    std::string settingsPath;
    std::string cachePath;
    bool configured = false;
    // The first SetPaths raises this to 1, since the stored paths start empty.
    int generation = 0;
};

FolderState& Folders() {
    static FolderState s;
    return s;
}

// An empty HOME counts as unset; then comes the password entry, and last the current folder.
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string WithoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // A lone "/" survives, while "/a//" becomes "/a". Paths are compared as text later, so both
    // spellings of a folder must end up equal.
    return p;
}

// The XDG rules say a relative XDG_*_HOME is invalid and must be ignored.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* xdg = std::getenv(variable);
    // With XDG_DATA_HOME=/srv/d/ the result is /srv/d/frostleaf; unset or relative, with
    // HOME=/home/u, it is /home/u/.local/share/frostleaf.
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDirectory() + fallbackUnderHome;
    return WithoutTrailingSlash(base) + "/frostleaf";
}

bool MakeFolder(const std::string& path, const char* what) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path, ec)) {
        Log::Warning(std::string("PLATFORM: cannot create the ") + what + " " + path + ": " +
                     (ec ? ec.message() : std::string("not a directory")));
        return false;
    }
    return true;
}

// Settings an older version kept beside the progress.
const std::vector<std::string> kSettingsFiles = {"preferences.json", "controls.json"};

// The dataDir field wins over a "data-dir" entry in extra; empty means no folder was named.
std::string DataDirFlag(const LaunchOptions& options) {
    std::string dir = options.dataDir;
    if (dir.empty()) {
        auto it = options.extra.find("data-dir");
        if (it != options.extra.end()) dir = it->second;
    }
    return dir;
}

}  // namespace

std::string DataFolder::DefaultPath() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }
std::string DataFolder::DefaultSettingsPath() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }
std::string DataFolder::DefaultCachePath() { return XdgFolder("XDG_CACHE_HOME", "/.cache"); }

std::string DataFolder::PathFor(const LaunchOptions& options) {
    std::string dir = DataDirFlag(options);
    return WithoutTrailingSlash(dir.empty() ? DefaultPath() : dir);
}

std::string DataFolder::SettingsPathFor(const LaunchOptions& options) {
    std::string dir = DataDirFlag(options);
    return WithoutTrailingSlash(dir.empty() ? DefaultSettingsPath() : dir);
}

void DataFolder::Configure(const LaunchOptions& options) {
    std::string data = PathFor(options), settings = SettingsPathFor(options);
    // The move needs both folders in place, so it waits for SetPaths to succeed. With a folder
    // named by flag, both paths are equal and there is nothing to move.
    if (SetPaths(data, settings) && data != settings) MoveFiles(data, settings, kSettingsFiles);
    if (DataDirFlag(options).empty()) Folders().cachePath = DefaultCachePath();
}

bool DataFolder::SetPath(const std::string& dir) { return SetPaths(dir, dir); }

bool DataFolder::SetPaths(const std::string& dataDir, const std::string& settingsDir) {
    FolderState& s = Folders();
    std::string data = WithoutTrailingSlash(dataDir.empty() ? DefaultPath() : dataDir);
    std::string settings = WithoutTrailingSlash(settingsDir.empty() ? DefaultSettingsPath() : settingsDir);
    // Must compare before the new paths are stored below. Setting the same folders again keeps the
    // generation, so open stores stay valid.
    if (data != s.path || settings != s.settingsPath) s.generation++;
    s.path = data;
    s.settingsPath = settings;
    // One folder named for everything (--data-dir, tests) keeps its cache inside it too.
    s.cachePath = data == settings && data != DefaultPath() ? data + "/cache" : DefaultCachePath();
    // Set even if creating a folder fails below, so Path() keeps the chosen folder instead of
    // going back to the default.
    s.configured = true;
    bool made = MakeFolder(s.path, "data folder");
    // MakeFolder stands left of && so the settings folder is tried even when the data folder
    // failed.
    if (s.settingsPath != s.path) made = MakeFolder(s.settingsPath, "settings folder") && made;
    return made;
}

int DataFolder::MoveFiles(const std::string& from, const std::string& to, const std::vector<std::string>& names) {
    namespace fs = std::filesystem;
    int moved = 0;
    for (const std::string& name : names) {
        fs::path source = fs::path(from) / name, target = fs::path(to) / name;
        std::error_code ec;
        // A file already in the target folder wins and the old one stays put, so repeating the
        // move on every start is harmless.
        if (!fs::is_regular_file(source, ec) || fs::exists(target, ec)) continue;
        fs::rename(source, target, ec);
        if (ec) {
            // Another file system: a whole copy under a temporary name, renamed into place.
            fs::path temp = target;
            temp += ".moving";
            ec.clear();
            // Overwriting lets a ".moving" file left by an interrupted run be replaced. The source
            // is removed only after the copy has its final name, so a whole file exists at every
            // step.
            fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
            if (!ec) fs::rename(temp, target, ec);
            if (!ec) fs::remove(source, ec);
            if (ec) {
                fs::remove(temp, ec);
                Log::Warning("PLATFORM: cannot move " + source.string() + " to " + target.string() +
                             "; it stays where it is");
                continue;
            }
        }
        Log::Info("PLATFORM: moved " + name + " from " + from + " to the settings folder " + to);
        ++moved;
    }
    return moved;
}

// The reference is to the shared state, so its text changes with the next SetPaths; copy it to
// remember the old folder.
const std::string& DataFolder::Path() {
    if (!Folders().configured) SetPath(DefaultPath());
    return Folders().path;
}

const std::string& DataFolder::CachePath() {
    // Called for its side effect: it fills in the paths when nothing has been configured.
    Path();
    return Folders().cachePath;
}

const std::string& DataFolder::SettingsPath() {
    Path();
    return Folders().settingsPath;
}

std::string DataFolder::File(const std::string& name) { return Path() + "/" + name; }
std::string DataFolder::SettingsFile(const std::string& name) { return SettingsPath() + "/" + name; }

int DataFolder::Generation() {
    Path();
    return Folders().generation;
}

}  // namespace fl
