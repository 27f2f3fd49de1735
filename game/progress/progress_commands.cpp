/*
 * Carries out three command-line operations on saved data: printing the progress, checking the
 * files in the data and settings folders, and resetting the progress. Each takes its folder from
 * the launch options, writes results to one stream and failures of the command itself to another,
 * and returns 0 or 1 as the exit code. Printing and checking share one test of the progress file,
 * which decodes it and then overlays its JSON on a private copy of the starting levels. Resetting
 * goes through a ProgressStore, so it follows the same locking and write path as the game.
 */
#include "game/progress/progress_commands.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "engine/core/engine_modules.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "game/input/control_bindings.h"
#include "game/progress/level.h"
#include "game/progress/level_json.h"
#include "game/progress/progress_store.h"
#include "game/run/ghost_track.h"

namespace frost {

std::string CommandDataFolder(const fl::LaunchOptions& options) { return fl::DataFolder::PathFor(options); }

namespace {

// The progress the game starts from, which a file's members overwrite; the defaults of the
// records when the content cannot give it (the check is then of the file alone).
LevelsPC StartingProgress() {
    // The loaded asset is copied out, so overlaying a file's members changes only the caller's
    // record.
    try {
        return *fl::AssetLoader<LevelsPC>::Load(kStartingLevelsPC);
    } catch (const fl::LoadError&) {
        return LevelsPC{};
    }
}

// Why the game would not take the progress file at `path` ("" when it would, or there is
// none); `text` gets its JSON text.
std::string ProgressProblem(const std::string& path, std::string& text, bool& missing) {
    std::string error;
    PROGRESSREAD read = ReadProgressText(path, text, error);
    missing = read == PROGRESSREAD::MISSING;
    // An absent file also gives an empty string, so a caller that must tell it from a good file
    // has to look at `missing`.
    if (read != PROGRESSREAD::OK) return missing ? "" : error;
    LevelsPC levels = StartingProgress();
    try {
        // A member padded or cut is warned about as the game does; it is not a fault.
        OverwriteFromJsonText(text, levels, path);
    } catch (const fl::LoadError& e) {
        return e.what();
    }
    return "";
}

// The name must be longer than the ending: "a.tmp" matches ".tmp", but a file called just ".tmp"
// does not.
bool Named(const std::string& name, const std::string& ending) {
    return name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

int PrintProgressCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err) {
    std::string path = ProgressStore::FilePath(CommandDataFolder(options));
    std::string text;
    bool missing = false;
    std::string problem = ProgressProblem(path, text, missing);
    // Tested before `problem`, which is empty in this case too and would let an empty text be
    // printed as progress.
    if (missing) {
        // A fresh install: nothing is wrong, there is simply nothing saved yet.
        out << "No progress saved yet (" << path << " does not exist).\n";
        return 0;
    }
    if (!problem.empty()) {
        err << "frostleaf: " << problem << "\n";
        return 1;
    }
    out << text << "\n";
    return 0;
}

int CheckDataCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    // Progress and ghosts in the data folder, the settings in theirs (one folder with --data-dir).
    std::vector<std::string> folders = {CommandDataFolder(options)};
    if (const std::string settings = fl::DataFolder::SettingsPathFor(options); settings != folders[0])
        folders.push_back(settings);
    // Drops the leading slash, "/progress.sav0" becoming "progress.sav0", to compare with names
    // relative to the folder.
    const std::string progressName = std::string(ProgressStore::kDefaultSavePath).substr(1);
    int faults = 0, checked = 0;
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            out << "No folder at " << folder << " (nothing saved there yet)\n";
            continue;
        }
        std::vector<std::string> files;  // relative to the folder
        // These overloads report through `ec` instead of throwing. A failed step ends the loop
        // just as the last entry does, so `ec` is tested afterwards to tell the two apart.
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), folder, ec).string());
        if (ec) {
            err << "frostleaf: cannot list " << folder << ": " << ec.message() << "\n";
            return 1;
        }
        // Directory iteration has no specified order; sorting keeps the report the same from run
        // to run.
        std::sort(files.begin(), files.end());
        out << folder << ":\n";
        for (const std::string& name : files) {
            const std::string path = folder + "/" + name;
            std::string problem;
            // Looks anywhere in the name, so text after ".corrupt" does not matter. Such files
            // count neither as checked nor as faults.
            if (name.find(".corrupt") != std::string::npos) {
                out << "set aside  " << name << " (a damaged file the game moved away; yours to keep or delete)\n";
                continue;
            }
            if (Named(name, ".tmp") || Named(name, ".lock")) continue;  // saves in progress, locks
            if (name == progressName) {
                std::string text;
                bool missing = false;
                problem = ProgressProblem(path, text, missing);
            } else if (name == fl::Preferences::kFileName) {
                problem = fl::PreferenceStore::Problem(path);
            } else if (name == ControlBindings::kFileName) {
                problem = ControlBindings::Problem(path);
            } else if (name.rfind("ghosts/", 0) == 0 && Named(name, ".ghost")) {
                // The result alone decides: any text left in `problem` is dropped when the read
                // succeeds.
                GhostTrack track;
                if (ReadGhostFile(path, track, problem) == GHOSTREAD::OK) problem.clear();
            } else {
                out << "unknown    " << name << " (not a file of the game)\n";
                continue;
            }
            ++checked;
            if (problem.empty()) {
                out << "ok         " << name << "\n";
            } else {
                ++faults;
                out << "FAULT      " << name << ": " << problem << "\n";
            }
        }
    }
    out << checked << " file" << (checked == 1 ? "" : "s") << " checked, " << faults << " fault"
        << (faults == 1 ? "" : "s") << "\n";
    // Unknown files, set-aside files and absent folders leave the exit code at 0.
    return faults == 0 ? 0 : 1;
}

int ResetProgressCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err) {
    // Loaded before the folder is touched, so a failure here leaves the saved progress as it was.
    std::shared_ptr<LevelsPC> start;
    try {
        start = fl::AssetLoader<LevelsPC>::Load(kStartingLevelsPC);
    } catch (const fl::LoadError& e) {
        err << "frostleaf: cannot load the starting progress: " << e.what() << "\n";
        return 1;
    }
    std::string folder = CommandDataFolder(options);
    if (!fl::DataFolder::SetPath(folder)) {
        err << "frostleaf: cannot create the data folder " << folder << "\n";
        return 1;
    }
    // The store gets its own live copy as well as the starting state, because ClearProgress writes
    // the latter and reads the file back into the former.
    ProgressStore store(std::make_shared<LevelsPC>(*start), *start, ProgressStore::FilePath(folder));
    // False when either the write or the reading back fails.
    if (!store.ClearProgress()) {
        err << "frostleaf: cannot reset the progress file " << store.Path() << "\n";
        return 1;
    }
    out << "Progress reset: " << store.Path() << "\n";
    return 0;
}

// The overloads without streams bind the process's own output; passing streams instead lets a
// caller capture the text.
int PrintProgressCommand(const fl::LaunchOptions& options) { return PrintProgressCommand(options, std::cout, std::cerr); }
int CheckDataCommand(const fl::LaunchOptions& options) { return CheckDataCommand(options, std::cout, std::cerr); }
int ResetProgressCommand(const fl::LaunchOptions& options) { return ResetProgressCommand(options, std::cout, std::cerr); }

}  // namespace frost
