#include "game/progress/progress_commands.h"

#include <iostream>
#include <memory>

#include "engine/core/engine_modules.h"
#include "engine/platform/data_folder.h"
#include "game/progress/level.h"
#include "game/progress/progress_store.h"

namespace frost {

std::string CommandDataFolder(const fl::LaunchOptions& options) { return fl::DataFolder::PathFor(options); }

int PrintProgressCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err) {
    std::string path = ProgressStore::FilePath(CommandDataFolder(options));
    std::string text, error;
    PROGRESSREAD read = ReadProgressText(path, text, error);
    if (read == PROGRESSREAD::MISSING) {
        // A fresh install: nothing is wrong, there is simply nothing saved yet.
        out << "No progress saved yet (" << path << " does not exist).\n";
        return 0;
    }
    if (read != PROGRESSREAD::OK) {
        err << "frostleaf: " << error << "\n";
        return 1;
    }
    out << text << "\n";
    return 0;
}

int ResetProgressCommand(const fl::LaunchOptions& options, std::ostream& out, std::ostream& err) {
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
    ProgressStore store(std::make_shared<LevelsPC>(*start), *start, ProgressStore::FilePath(folder));
    if (!store.ClearProgress()) {
        err << "frostleaf: cannot reset the progress file " << store.Path() << "\n";
        return 1;
    }
    out << "Progress reset: " << store.Path() << "\n";
    return 0;
}

int PrintProgressCommand(const fl::LaunchOptions& options) { return PrintProgressCommand(options, std::cout, std::cerr); }
int ResetProgressCommand(const fl::LaunchOptions& options) { return ResetProgressCommand(options, std::cout, std::cerr); }

}  // namespace frost
