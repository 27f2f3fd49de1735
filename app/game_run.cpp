#include "app/game_run.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <nlohmann/json.hpp>

#include "app/output_paths.h"
#include "engine/core/app_events.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/startup_trace.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/save_queue.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

namespace frost {

RunClock RunClock::Steady() {
    return {[] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
            [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }};
}

namespace {

// A window was asked for and none could be opened (no display, no video driver).
bool WindowMissing(fl::World& world, const fl::LaunchOptions& options) {
    if (options.headless) return false;
    if (fl::RenderSystem::SettingsFor(options).backend != fl::RENDERBACKEND::WINDOW) return false;
    fl::RenderSystem* render = fl::RenderSystem::Of(&world);
    if (!render || render->Backend() != fl::RENDERBACKEND::WINDOW) return true;
    // Without a display SDL may fall back to a driver that shows nothing; only take that
    // when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return invisible && !(asked && std::strcmp(asked, driver) == 0);
}

fl::Json Summary(fl::World& world, int frames) {
    fl::Json summary = {
        {"frames", frames},
        {"gameTime", fl::Time::GameTime()},
        {"scene", world.Scenes().ActiveSceneName()},
        {"contentDir", fl::Assets::ContentRoot()},
        {"entities", world.EntityCount()},
        {"log",
         {{"info", fl::Log::Count(fl::LogLevel::INFO)},
          {"warning", fl::Log::Count(fl::LogLevel::WARNING)},
          {"error", fl::Log::Count(fl::LogLevel::ERROR)}}},
    };
    fl::EngineModules::WriteSummary(world, summary);
    return summary;
}

// Writes what the run still owes at its end (the recording, the screenshot at exit); a
// file that could not be written fails the run.
void FinishOutputs(fl::World& world, const fl::LaunchOptions& options, RunResult& result) {
    fl::RenderSystem* render = fl::RenderSystem::Of(&world);
    if (!options.screenshot.empty() && !(render && render->FinishScreenshot())) {
        std::fprintf(stderr, "frostleaf: the screenshot %s was not written (see the error above)\n",
                     options.screenshot.c_str());
        result.exitCode = 1;
    }
    if (fl::InputSystem::Recording() && !fl::InputSystem::StopRecording()) {
        std::fprintf(stderr, "frostleaf: the recording %s was not written (see the error above)\n",
                     options.record.c_str());
        result.exitCode = 1;
    }
}

}  // namespace

struct SteppedRun::Game {
    fl::World world;
};

SteppedRun::SteppedRun(const fl::LaunchOptions& opts, const RunSettings& runSettings, bool pacedRun)
    : options(opts), settings(runSettings), paced(pacedRun) {
    result.printSummary = options.headless || options.frames >= 1;
    if (std::string refused = CheckOutputPaths(options); !refused.empty()) {
        std::fprintf(stderr, "frostleaf: %s\n", refused.c_str());
        result.exitCode = 2;
        result.printSummary = false;
        return;
    }
    if (options.headless) {
        // The summary line owns stdout; unless asked otherwise, the log keeps to warnings
        // and errors on stderr.
        if (!options.extra.count("log-level")) fl::Log::SetMinimumEchoLevel(fl::LogLevel::WARNING);
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "frostleaf: SDL could not start: %s\n", SDL_GetError());
        result.exitCode = 1;
        return;
    }
    sdlStarted = true;
    fl::StartupTrace::Mark("SDL started");
    fl::Random::Seed(options.seed);
    // The sprites and the JSON of the menus are read on workers while the modules start and
    // the window opens.
    fl::Sprites::ReadAhead();
    fl::UISprites::ReadAhead();
    fl::Assets::ReadAheadJson({"scenes", "templates"});
    game = std::make_unique<Game>();
    fl::World& world = game->world;
    fl::ProjectSettings::Get();
    fl::StartupTrace::Mark("project settings read");
    fl::EngineModules::InstallAll(world, options);
    fl::SceneManager& scenes = world.Scenes();
    if (WindowMissing(world, options)) {
        std::string why = SDL_GetError();
        if (why.empty()) why = "no display found";
        std::fprintf(stderr, "frostleaf: cannot open a window: %s (run it on a desktop, or use --headless)\n",
                     why.c_str());
        result.exitCode = 1;
        result.printSummary = false;
    }
    if (result.exitCode == 0 && !options.replay.empty() && !fl::InputSystem::Replaying()) {
        std::fprintf(stderr, "frostleaf: the replay %s cannot be played (see the error above)\n",
                     options.replay.c_str());
        result.exitCode = 2;
        result.printSummary = false;
    }
    if (result.exitCode == 0) {
        scenes.LoadBuildList();
        fl::StartupTrace::Mark("build list read");
        std::string first = !options.level.empty() ? options.level
                            : scenes.SceneCount() > 0 ? scenes.BuildList()[0]
                                                      : "";
        if (first.empty() || !scenes.LoadSceneNow(first)) {
            fl::Log::Error("Could not load the first scene \"" + first + "\"");
            result.exitCode = 1;
        }
        fl::StartupTrace::Mark("first scene loaded");
    }
    fl::Assets::FinishReadAhead();  // what the first scene did not take
    start = settings.clock.now();
    last = start;
}

SteppedRun::~SteppedRun() {
    if (!finished) Finish();
}

// Frame times: a replay gives its own (files without any were made with the fixed time),
// headless runs and --fixed-dt use the fixed time, a window the real clock. Fixed and
// replayed frames in a window are paced to real time.
bool SteppedRun::Step() {
    if (!game || finished || result.exitCode != 0 || fl::AppEvents::QuitRequested()) return false;
    fl::World& world = game->world;
    const RunClock& clock = settings.clock;
    const bool fixedFrames = options.headless || settings.fixedFrameTime;
    fl::AppEvents::Pump();
    const bool replaying = fl::InputSystem::Replaying();
    double now = clock.now();
    float dt = options.fixedDt;
    if (replaying) dt = fl::InputSystem::ReplayFrameTime().value_or(options.fixedDt);
    else if (!fixedFrames) dt = static_cast<float>(now - last);
    last = now;
    fl::InputSystem::RecordFrameTime(dt);
    world.Frame(dt);
    if (++frames == 1) fl::StartupTrace::FirstFrame();
    if (settings.afterFrame) settings.afterFrame(frames);
    if (options.frames >= 1 && frames >= options.frames) return false;
    // A replay watched in a window hands the controls back to the player at its end;
    // a run given --frames was scripted to that end and stops there.
    if (!options.headless && replaying &&
        fl::InputSystem::ReplayFramesPlayed() >= fl::InputSystem::ReplayLength()) {
        if (options.frames >= 1) return false;
        fl::InputSystem::StopReplay();
        fl::Log::Info("INPUT replay over after " + std::to_string(frames) +
                      " frames: the controls are the player's");
    }
    if (options.headless && options.frames < 1 && replaying &&
        fl::InputSystem::ReplayFramesPlayed() >= fl::InputSystem::ReplayLength())
        return false;
    if (options.headless || !paced) return true;
    simulated += dt;
    double ahead = simulated - (clock.now() - start);
    if ((replaying || fixedFrames) && ahead > 0) {
        clock.sleep(ahead);
    } else {
        if (ahead < -0.25) simulated = clock.now() - start;  // fell behind (a stall): do not race
        if (clock.now() - now < 0.004) clock.sleep(0.001);  // vsync off or unavailable: do not spin a core
    }
    return true;
}

fl::Json SteppedRun::Summary() const {
    return game ? frost::Summary(game->world, frames) : fl::Json();
}

RunResult SteppedRun::Finish() {
    if (finished) return result;
    finished = true;
    if (game) {
        fl::SaveQueue::Flush();  // the run's saves are on disk, and reported, before its summary
        result.summary = frost::Summary(game->world, frames);
        if (result.exitCode == 0) FinishOutputs(game->world, options, result);
        fl::Sprites::FinishReadAhead();
        fl::UISprites::FinishReadAhead();
        fl::EngineModules::ShutdownAll();
        game.reset();
    }
    if (sdlStarted) SDL_Quit();
    return result;
}

RunResult RunGame(const fl::LaunchOptions& options, const RunSettings& settings) {
    SteppedRun run(options, settings);
    while (run.Step()) {
    }
    return run.Finish();
}

}  // namespace frost
