// The persistent data folder: where progress and preferences live between runs.
// $XDG_DATA_HOME/frostleaf/ (default ~/.local/share/frostleaf/), or --data-dir DIR.
#pragma once

#include <string>

namespace fl {

struct LaunchOptions;

class DataFolder {
public:
    // The XDG location, ignoring any override.
    static std::string DefaultPath();
    // The folder the launch options name: --data-dir, else the default; without a
    // trailing slash. Nothing is created or changed.
    static std::string PathFor(const LaunchOptions& options);
    // Uses PathFor(options) from now on; creates the folder.
    static void Configure(const LaunchOptions& options);
    // Uses `dir` from now on and creates it when missing. False (after a warning) when it
    // cannot be created; the path is kept so saves report their own failures.
    static bool SetPath(const std::string& dir);
    // The folder in use, without a trailing slash (the default until configured).
    static const std::string& Path();
    // A file inside the folder ("preferences.json" → "<folder>/preferences.json").
    static std::string File(const std::string& name);
    // Bumped whenever the folder changes, so stores opened on the old one can reopen.
    static int Generation();
};

}  // namespace fl
