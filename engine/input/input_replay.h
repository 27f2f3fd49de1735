// Replay files: the control values of a run, frame by frame (format in REPLAYS.md).
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace fl {

struct ReplayEntry {
    int frame = 0;
    std::string layout;   // "Keyboard"
    std::string control;  // base control, "space"
    Vec2 value;
};

class InputReplay {
public:
    static constexpr const char* kHeader = "frostleaf-replay 1";

    // Reads a replay file; LoadError naming the file and line on any bad line.
    static InputReplay Load(const std::string& path);
    static InputReplay Parse(const std::string& text, const std::string& source);
    std::string Format() const;
    // Replaces the file atomically; false (and an error logged) on failure.
    bool Save(const std::string& path) const;

    std::vector<ReplayEntry> entries;  // in frame order, then in the order they happened
    int endFrame = -1;                 // frames the recorded run lasted, -1 when unknown
};

}  // namespace fl
