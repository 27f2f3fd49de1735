// One run of the game: the world with every engine module, the first scene, and the frame
// loop, windowed or headless. Tests call it the way main() does.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/engine_modules.h"
#include "engine/core/registry.h"

namespace frost {

// Where the loop reads real time and waits; tests give a clock of their own.
struct RunClock {
    std::function<double()> now;            // seconds, steady
    std::function<void(double)> sleep;      // seconds
    static RunClock Steady();
};

struct RunSettings {
    bool fixedFrameTime = false;  // --fixed-dt given: windowed frames last that long too
    RunClock clock = RunClock::Steady();
    // Called after each frame with the number of frames run; tests push live input here.
    std::function<void(int frames)> afterFrame;
};

struct RunResult {
    int exitCode = 0;
    fl::Json summary;      // what the run reports at its end (frames, game time, modules)
    bool printSummary = false;  // headless, or --frames given
};

RunResult RunGame(const fl::LaunchOptions& options, const RunSettings& settings = {});

}  // namespace frost
