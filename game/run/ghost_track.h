// GhostTrack: one kept run of the ghost (see ghost_run.h) and its file, a line per physics
// step. Kept out of the component's file so the reader carries the fuzzer's coverage (the
// component's frame routine is a coroutine, which that build leaves uninstrumented).
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace frost {

// One physics step of a run: where the hero's sprite was and which one it showed ("" = no hero).
struct GhostFrame {
    fl::Vec2 position;
    bool mirrored = false;
    std::string sprite;

    bool operator==(const GhostFrame&) const = default;
};

struct GhostTrack {
    static constexpr const char* kHeader = "frostleaf-ghost 1";
    // The longest run kept: 30 minutes of steps of 0.02 s. A run still going past it keeps no
    // ghost, so a session left running never grows the recorder (about 50 bytes a step
    // up to here, under 5 MB).
    static constexpr int kMaxFrames = 90000;

    std::string level;
    int hero = 0;
    float time = 0;  // seconds of game time from the first step to the finish
    std::vector<GhostFrame> frames;

    std::string Format() const;
    // LoadError naming `source` and the line on a bad file (also one of more than kMaxFrames).
    static GhostTrack Parse(const std::string& text, const std::string& source);
};

enum class GHOSTREAD { OK = 0, MISSING = 1, UNREADABLE = 2, BAD = 3 };

// Reads a kept run from the data folder, its size checked first; `error` names the file and
// the fault. The caller decides what becomes of a bad file.
GHOSTREAD ReadGhostFile(const std::string& path, GhostTrack& track, std::string& error);

}  // namespace frost
