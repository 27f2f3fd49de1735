// The desktop progress file: the live LevelsPC asset written as JSON text inside a
// single-string stream, read back over it, and reset from the starting state.
// The desktop level selection owns one store and calls its three operations.
#pragma once

#include <memory>
#include <string>

#include "game/progress/level.h"

namespace frost {

// What reading a progress file found.
enum class PROGRESSREAD { OK = 0, MISSING = 1, UNREADABLE = 2, UNDECODABLE = 3 };

// Reads the JSON text held by a progress file; `error` names the file and the fault.
PROGRESSREAD ReadProgressText(const std::string& path, std::string& text, std::string& error);

class ProgressStore {
public:
    static constexpr const char* kDefaultSavePath = "/progress.sav0";
    // The data folder followed directly by the save path (which starts with its own "/").
    static std::string FilePath(const std::string& dataFolder, const std::string& savePath = kDefaultSavePath);
    // The same in the engine's data folder.
    static std::string FileInDataFolder(const std::string& savePath = kDefaultSavePath);

    // `levels` is the live progress the menus share; the starting state is copied, so later
    // changes to the asset it came from cannot leak into a reset.
    ProgressStore(std::shared_ptr<LevelsPC> levels, const LevelsPC& levelsBak, std::string filePath);
    ~ProgressStore();  // waits for its saves on their way
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // Writes `levels` (replacing the file atomically); refused while the file is there but
    // could not be read, so a player's progress behind a permission fault is kept. Under a
    // lock on the file, the records another running game saved since are merged in first
    // (KeepBestOf), into `levels` too, so two games never lose each other's wins.
    bool SaveProgress();
    // SaveProgress on the save writer's thread (fl::SaveQueue): the file is written in the
    // background, the merge is taken into `levels` once it is on disk, and a failure is
    // logged then. False only when refused at once (the file could not be read).
    bool SaveInBackground();
    // Overwrites `levels` from the file (once saves on their way have landed); with no file,
    // ClearProgress. A file that cannot be decoded or parsed is renamed with ".corrupt" and
    // `levels` keeps its values, also at the loads after it, until a save writes the file again.
    bool LoadProgress();
    // Writes the starting state (as it is, not merged; after saves on their way) and reads
    // it back into `levels`.
    bool ClearProgress();

    LevelsPC& Levels() { return *levels; }
    const std::shared_ptr<LevelsPC>& LevelsAsset() const { return levels; }
    const LevelsPC& LevelsBak() const { return levelsBak; }
    const std::string& Path() const { return filePath; }

private:
    bool Write(const LevelsPC& from, const char* operation);
    bool ReadInto(LevelsPC& into, const char* operation);

    std::shared_ptr<LevelsPC> levels;
    LevelsPC levelsBak;
    std::string filePath;
    bool fileUnreadable = false;  // there but not readable (permissions): never written over
    bool fileSetAside = false;  // this store moved a damaged file away; no file is not a first start
};

}  // namespace frost
