// The persistent folders: progress and ghosts live in the data folder, $XDG_DATA_HOME/frostleaf/
// (default ~/.local/share/frostleaf/); the player's settings (preferences, controls) in the
// settings folder, $XDG_CONFIG_HOME/frostleaf/ (default ~/.config/frostleaf/); what can be
// made again (the synthesised sounds) in the cache folder, $XDG_CACHE_HOME/frostleaf/
// (default ~/.cache/frostleaf/). --data-dir DIR puts everything in DIR (the cache in DIR/cache).
#pragma once

#include <string>
#include <vector>

namespace fl {

struct LaunchOptions;

class DataFolder {
public:
    // The XDG location, ignoring any override.
    static std::string DefaultPath();
    // The folder the launch options name: --data-dir, else the default; without a
    // trailing slash. Nothing is created or changed.
    static std::string PathFor(const LaunchOptions& options);
    // The XDG settings location, ignoring any override.
    static std::string DefaultSettingsPath();
    // The settings folder the launch options name: --data-dir, else the default.
    static std::string SettingsPathFor(const LaunchOptions& options);
    // Uses PathFor(options) and SettingsPathFor(options) from now on and creates them;
    // settings files an older version kept in the data folder move to the settings folder.
    static void Configure(const LaunchOptions& options);
    // Uses `dir` for data and settings alike from now on and creates it when missing. False
    // (after a warning) when it cannot be created; the path is kept so saves report their
    // own failures.
    static bool SetPath(const std::string& dir);
    // Uses `dataDir` for data and `settingsDir` for settings, as SetPath does.
    static bool SetPaths(const std::string& dataDir, const std::string& settingsDir);
    // Moves each named file from `from` to `to` when `to` has none of that name yet (by
    // rename, or copy-then-rename across file systems: never a torn file). Returns how
    // many moved; each move is logged.
    static int MoveFiles(const std::string& from, const std::string& to, const std::vector<std::string>& names);
    // The XDG cache location, ignoring any override.
    static std::string DefaultCachePath();
    // The cache folder in use, without a trailing slash; made by whoever writes there.
    static const std::string& CachePath();
    // The settings folder in use, without a trailing slash.
    static const std::string& SettingsPath();
    // A file inside the settings folder.
    static std::string SettingsFile(const std::string& name);
    // The folder in use, without a trailing slash (the default until configured).
    static const std::string& Path();
    // A file inside the folder ("preferences.json" → "<folder>/preferences.json").
    static std::string File(const std::string& name);
    // Bumped whenever the folder changes, so stores opened on the old one can reopen.
    static int Generation();
};

}  // namespace fl
