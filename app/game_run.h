// One run of the game: the world with every engine module, the first scene, and the frame
// loop, windowed or headless. Tests call it the way main() does.
#pragma once

#include <functional>
#include <memory>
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

// The same run one frame at a time, for a host that owns the loop (the browser calls
// Step() once per animation frame). RunGame() is Start, Step until false, Finish.
class SteppedRun {
public:
    // `paced`: the run waits between frames to keep real time (false where the host paces).
    SteppedRun(const fl::LaunchOptions& options, const RunSettings& settings, bool paced = true);
    ~SteppedRun();
    SteppedRun(const SteppedRun&) = delete;
    SteppedRun& operator=(const SteppedRun&) = delete;

    bool Step();           // one frame; false once the run is over (Step then does nothing)
    RunResult Finish();    // the summary and the run's outputs; shuts the game down
    int Frames() const { return frames; }
    fl::Json Summary() const;  // what Finish() would report now

private:
    struct Game;
    const fl::LaunchOptions& options;
    RunSettings settings;
    bool paced;
    RunResult result;
    std::unique_ptr<Game> game;  // null when the run never started
    bool sdlStarted = false, finished = false;
    double start = 0, last = 0, simulated = 0;  // seconds of frames run, for pacing
    int frames = 0;
};

}  // namespace frost
