// Whole-file replacement that never leaves a torn file behind: the bytes go to a temp
// file of the write's own beside the target, are flushed to disk, and only then renamed
// over the target. Writers in several processes at once each leave a whole file.
#pragma once

#include <functional>
#include <string>

namespace fl {

class AtomicFile {
public:
    // Replaces `path` with `bytes`. False (and `error` filled) when any step fails; the
    // old file is then untouched.
    static bool Write(const std::string& path, const std::string& bytes, std::string* error = nullptr);

    // Renames a file that could not be read as data so the next save cannot overwrite it.
    // An earlier file set aside keeps its name; this one is numbered (path.corrupt.2, ...).
    // Returns the new path, or "" when the rename failed.
    static std::string SetAside(const std::string& path, const std::string& suffix = ".corrupt");

    // Reads a whole file; false when it cannot be opened or read.
    static bool Read(const std::string& path, std::string& bytes);

    // Whether `entry` (a name in the target's folder) is a temp file of a write of `path`.
    static bool IsTempFileOf(const std::string& path, const std::string& entry);

    // Tests: called with the temp path after it is written and flushed, before the rename.
    // Returning false abandons the write there, as a crash at that moment would.
    using BeforeRenameHook = std::function<bool(const std::string& tempPath)>;
    static void SetBeforeRenameHook(BeforeRenameHook hook);
};

}  // namespace fl
