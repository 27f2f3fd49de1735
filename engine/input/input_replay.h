// Replay files: the control values of a run, frame by frame (format in REPLAYS.md).
#pragma once

#include <map>
#include <optional>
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

// From `frame` on, each frame lasts `seconds` (until a later entry changes it).
struct ReplayFrameTime {
    int frame = 0;
    float seconds = 0;
};

class InputReplay {
public:
    // Version 2 adds frame times; version 1 files play with the run's fixed frame time.
    static constexpr const char* kHeader = "frostleaf-replay 2";
    static constexpr const char* kHeaderV1 = "frostleaf-replay 1";

    // Reads a replay file; LoadError naming the file and line on any bad line.
    static InputReplay Load(const std::string& path);
    static InputReplay Parse(const std::string& text, const std::string& source);
    std::string Format() const;
    // Replaces the file atomically; false (and an error logged) on failure.
    bool Save(const std::string& path) const;

    // The frame time recorded for `frame` (counted from 0); none when the file has none.
    std::optional<float> FrameTime(int frame) const;
    // Records the time of `frame`; frames come in order, and only changes are kept.
    void AddFrameTime(int frame, float seconds);
    // Frames the run lasts: the `end` line, else one past the last change.
    int Length() const;

    std::vector<ReplayEntry> entries;  // in frame order, then in the order they happened
    std::vector<ReplayFrameTime> frameTimes;  // in frame order
    // Settings the run was played with that change what the inputs do ("option NAME VALUE"
    // lines after the header); a file without one was played with the defaults.
    std::map<std::string, float> options;
    int endFrame = -1;                 // frames the recorded run lasted, -1 when unknown

    // The longest run a replay describes: 10 million frames, 46 hours at 60 frames a
    // second. An `end` or any frame number past it is refused.
    static constexpr int kMaxFrames = 10000000;
};

}  // namespace fl
