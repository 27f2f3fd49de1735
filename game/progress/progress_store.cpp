#include "game/progress/progress_store.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/file_lock.h"
#include "engine/platform/save_queue.h"
#include "game/progress/level_json.h"
#include "game/progress/progress_merge.h"
#include "game/progress/string_stream.h"

namespace frost {

PROGRESSREAD ReadProgressText(const std::string& path, std::string& text, std::string& error) {
    std::string bytes;
    switch (fl::DataFile::Read(path, fl::DataFile::kMaxProgressBytes, bytes, error)) {
        case fl::DATAREAD::OK:
            break;
        case fl::DATAREAD::MISSING:
            error = path + ": no progress file";
            return PROGRESSREAD::MISSING;
        case fl::DATAREAD::UNREADABLE:
            return PROGRESSREAD::UNREADABLE;
        case fl::DATAREAD::TOO_LARGE:
            error += " (not a progress file)";  // no save of ours comes near the bound
            return PROGRESSREAD::UNDECODABLE;
    }
    std::string why;
    if (!StringStream::Decode(bytes, text, why)) {
        error = path + ": not a progress file (" + why + ")";
        return PROGRESSREAD::UNDECODABLE;
    }
    return PROGRESSREAD::OK;
}

// No separator is added: "/data" and "/progress.sav0" give "/data/progress.sav0".
std::string ProgressStore::FilePath(const std::string& dataFolder, const std::string& savePath) {
    return dataFolder + savePath;
}

std::string ProgressStore::FileInDataFolder(const std::string& savePath) {
    return FilePath(fl::DataFolder::Path(), savePath);
}

// A null `levels` is replaced by an empty record, because the other methods dereference it without
// a check.
ProgressStore::ProgressStore(std::shared_ptr<LevelsPC> levels, const LevelsPC& levelsBak, std::string filePath)
    : levels(levels ? std::move(levels) : std::make_shared<LevelsPC>()),
      levelsBak(levelsBak),
      filePath(std::move(filePath)) {}

namespace {

// A save, on the save writer's thread or the caller's. Another game on this data folder may have
// saved wins since we loaded: under the lock, read what it wrote and keep the better of
// each record in `ours` before writing ours over it.
bool WriteMerged(LevelsPC& ours, const std::string& path, std::string& error) {
    fl::FileLock lock(path);
    std::string text, readError;
    if (ReadProgressText(path, text, readError) == PROGRESSREAD::OK) {
        LevelsPC onDisk = ours;  // members the file lacks stay ours
        try {
            OverwriteFromJsonText(text, onDisk, path);
            KeepBestOf(ours, onDisk);
        } catch (const fl::LoadError&) {
            // Not ours to judge here: the next load sets it aside; this save replaces it.
        }
    }
    std::string stream = StringStream::Encode(ToJsonText(ours));
    if (stream.empty()) {
        error = "progress text too long";
        return false;
    }
    return fl::AtomicFile::Write(path, stream, &error);
}

}  // namespace

ProgressStore::~ProgressStore() {
    fl::SaveQueue::Flush();  // reports this store's saves while it is still here
}

bool ProgressStore::SaveProgress() {
    fl::SaveQueue::Flush();  // saves asked for earlier land first
    if (fileUnreadable) return Write(*levels, "SaveProgress");  // refused, with the reason
    std::string error;
    if (!WriteMerged(*levels, filePath, error)) {
        fl::Log::Error("PROGRESS SaveProgress Error: " + error);
        return false;
    }
    fileSetAside = false;
    return true;
}

bool ProgressStore::SaveInBackground() {
    if (fileUnreadable) return Write(*levels, "SaveProgress");  // refused, with the reason
    // The progress as it is now goes to the save writer and the frame goes on. Once it is
    // on disk, the records the merge found better are taken into the live progress too.
    auto saved = std::make_shared<LevelsPC>(*levels);
    fl::SaveQueue::Submit(
        filePath, [saved, path = filePath](std::string& error) { return WriteMerged(*saved, path, error); },
        [this, saved](bool ok, const std::string& error) {
            if (!ok) {
                fl::Log::Error("PROGRESS SaveProgress Error: " + error);
                return;
            }
            fileSetAside = false;
            KeepBestOf(*levels, *saved);
        });
    return true;
}

bool ProgressStore::LoadProgress() {
    fl::SaveQueue::Flush();  // our own saves first: a read sees them
    std::error_code ec;
    if (!std::filesystem::exists(filePath, ec) && !ec) {
        // The file is missing because we set it aside: the live progress is the player's.
        if (fileSetAside) return true;
        return ClearProgress();
    }
    return ReadInto(*levels, "LoadProgress");
}

bool ProgressStore::ClearProgress() {
    // A reset is meant: the starting state is written as it is, not merged. A save still
    // on its way must not land over it.
    fl::SaveQueue::Flush();
    fl::FileLock lock(filePath);
    // Reading back after a failed write would load whatever older file is still there.
    if (!Write(levelsBak, "ClearProgress")) return false;
    return ReadInto(*levels, "ClearProgress");
}

bool ProgressStore::Write(const LevelsPC& from, const char* operation) {
    if (fileUnreadable) {
        fl::Log::Error(std::string("PROGRESS ") + operation + " Error: " + filePath +
                       " could not be read; it is kept as it is and not written over");
        return false;
    }
    std::string stream = StringStream::Encode(ToJsonText(from));
    std::string error = "progress text too long";
    // Encode returns nothing for text over its limit; the file write is then skipped and the
    // preset message is the one logged.
    if (stream.empty() || !fl::AtomicFile::Write(filePath, stream, &error)) {
        fl::Log::Error(std::string("PROGRESS ") + operation + " Error: " + error);
        return false;
    }
    fileSetAside = false;
    return true;
}

bool ProgressStore::ReadInto(LevelsPC& into, const char* operation) {
    std::string text, error;
    PROGRESSREAD result = ReadProgressText(filePath, text, error);
    // Set afresh by each read, so a later read that gets through lets saving resume.
    fileUnreadable = result == PROGRESSREAD::UNREADABLE;
    if (result == PROGRESSREAD::OK) {
        try {
            OverwriteFromJsonText(text, into, filePath);
            return true;
        } catch (const fl::LoadError& e) {
            error = e.what();
            // Text that decodes but does not load as JSON counts as damaged too, so it takes the
            // set-aside path below.
            result = PROGRESSREAD::UNDECODABLE;
        }
    }
    std::string line = std::string("PROGRESS ") + operation + " Error: " + error;
    if (result == PROGRESSREAD::UNDECODABLE) {
        // Keep the player's file out of reach of the next save.
        std::string kept = fl::AtomicFile::SetAside(filePath);
        line += kept.empty() ? "; it could not be moved aside" : "; kept as " + kept;
        // An earlier successful move is remembered even when this one fails.
        fileSetAside = fileSetAside || !kept.empty();
    }
    fl::Log::Warning(line);
    return false;
}

}  // namespace frost
