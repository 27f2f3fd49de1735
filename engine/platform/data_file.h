// Reading the player's own files in the data folder (bindings, progress, ghosts,
// preferences). We write them, but anything can change them between runs: a file is
// checked for size before it is read and a JSON text for nesting before it is parsed, so
// no file can take all memory or the stack at every start. What the readers do with a
// refused file (set it aside, use the defaults) is theirs.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/registry.h"

namespace fl {

enum class DATAREAD { OK = 0, MISSING = 1, UNREADABLE = 2, TOO_LARGE = 3 };

class DataFile {
public:
    // Far above what the game writes (a few KB of settings, a few hundred KB of progress,
    // a ghost at its frame cap under 4 MB), far below what could hurt.
    static constexpr size_t kMaxSettingsBytes = size_t(1) << 20;  // preferences, controls
    static constexpr size_t kMaxProgressBytes = size_t(8) << 20;
    static constexpr size_t kMaxGhostBytes = size_t(16) << 20;

    // Reads the whole file when it holds at most `maxBytes`; otherwise `error` names the
    // file and why (missing, unreadable with the system's reason, or its size).
    static DATAREAD Read(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error);

    // Parses a data file's JSON text once its nesting and sizes pass the content bounds;
    // false and `error` (without the file name) when it does not.
    static bool ParseJson(const std::string& text, Json& out, std::string& error);
};

}  // namespace fl
