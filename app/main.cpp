// frostleaf: the game's executable. Parses the command line, builds the world with every
// engine module, loads the first scene and runs the frame loop (windowed or headless).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/commands.h"
#include "engine/core/app_events.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_replay.h"

namespace {

const char* kUsage = R"(Frostleaf - a 2D platformer.

Usage: frostleaf [options]

  --help                 show this text
  --level NAME           start the level scene NAME by itself
  --device KIND          desktop (default) or handheld
  --headless             run without a window or sound, with a fixed frame time
  --frames N             stop after N frames
  --fixed-dt S           frame time in seconds for headless runs (default 0.016667)
  --seed N               seed of the random source (default 1)
  --record FILE          record the input actions of this run to FILE
  --replay FILE          play the input actions recorded in FILE
  --screenshot FILE      save a PNG of the screen at exit (or at --screenshot-frame)
  --screenshot-frame N   frame at which to take the screenshot
  --data-dir DIR         folder for progress and preferences
                         (default $XDG_DATA_HOME/frostleaf)
  --print-progress       print the saved desktop progress as JSON and exit
  --reset-progress       reset the saved desktop progress to the starting state and exit

A headless run prints one JSON summary line when it ends.
)";

struct Args {
    fl::LaunchOptions options;
    bool help = false;
    bool fixedDtGiven = false;
    std::string command;  // a one-shot command instead of a run
    std::string error;
};

Args Parse(int argc, char** argv) {
    Args a;
    auto& o = a.options;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                a.error = k + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](auto& out) {
            std::string v;
            if (!value(v)) return;
            try {
                size_t used = 0;
                if constexpr (std::is_same_v<std::decay_t<decltype(out)>, float>) {
                    out = std::stof(v, &used);
                } else if constexpr (std::is_same_v<std::decay_t<decltype(out)>, uint64_t>) {
                    out = std::stoull(v, &used);
                } else {
                    out = std::stoi(v, &used);
                }
                if (used != v.size()) throw std::invalid_argument(v);
            } catch (const std::exception&) {
                a.error = k + ": not a number: " + v;
            }
        };
        if (k == "--help" || k == "-h") a.help = true;
        else if (k == "--headless") o.headless = true;
        else if (k == "--level") value(o.level);
        else if (k == "--device") {
            value(o.device);
            if (o.device != "desktop" && o.device != "handheld") a.error = "--device must be desktop or handheld";
        } else if (k == "--frames") number(o.frames);
        else if (k == "--fixed-dt") {
            number(o.fixedDt);
            a.fixedDtGiven = true;
            if (!(o.fixedDt > 0)) a.error = "--fixed-dt must be positive";
        } else if (k == "--seed") number(o.seed);
        else if (k == "--record") value(o.record);
        else if (k == "--replay") value(o.replay);
        else if (k == "--screenshot") value(o.screenshot);
        else if (k == "--screenshot-frame") number(o.screenshotFrame);
        else if (k == "--data-dir") value(o.dataDir);
        else if (k == "--print-progress" || k == "--reset-progress") a.command = k.substr(2);
        else if (k.rfind("--", 0) == 0) {
            // Module flags: --name [value]
            std::string v = "1";
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) v = argv[++i];
            o.extra[k.substr(2)] = v;
        } else {
            a.error = "unknown argument: " + k;
        }
        if (!a.error.empty()) break;
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    Args args = Parse(argc, argv);
    if (args.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!args.error.empty()) {
        std::fprintf(stderr, "frostleaf: %s (try --help)\n", args.error.c_str());
        return 2;
    }
    fl::LaunchOptions& options = args.options;
    if (!args.command.empty()) return frost::RunCommand(args.command, options);
    // A replay that cannot be read stops the run instead of leaving it on live input.
    if (!options.replay.empty()) {
        try {
            fl::InputReplay::Load(options.replay);
        } catch (const fl::LoadError& e) {
            std::fprintf(stderr, "frostleaf: %s\n", e.what());
            return 2;
        }
    }

    if (options.headless) {
        // The summary line owns stdout; the log keeps to warnings and errors on stderr.
        fl::Log::SetMinimumEchoLevel(fl::LogLevel::WARNING);
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "frostleaf: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }

    fl::Random::Seed(options.seed);
    int exitCode = 0;
    {
        fl::World world;
        fl::ProjectSettings::Get();
        fl::EngineModules::InstallAll(world, options);
        fl::SceneManager& scenes = world.Scenes();
        scenes.LoadBuildList();
        std::string first = !options.level.empty() ? options.level
                            : scenes.SceneCount() > 0 ? scenes.BuildList()[0]
                                                      : "";
        if (first.empty() || !scenes.LoadSceneNow(first)) {
            fl::Log::Error("Could not load the first scene \"" + first + "\"");
            exitCode = 1;
        }

        const bool fixedFrames = options.headless || args.fixedDtGiven;
        auto last = std::chrono::steady_clock::now();
        int frames = 0;
        while (exitCode == 0 && !fl::AppEvents::QuitRequested()) {
            fl::AppEvents::Pump();
            float dt = options.fixedDt;
            auto now = std::chrono::steady_clock::now();
            if (!fixedFrames) dt = std::chrono::duration<float>(now - last).count();
            last = now;
            world.Frame(dt);
            ++frames;
            if (options.frames >= 0 && frames >= options.frames) break;
            if (!options.headless && std::chrono::steady_clock::now() - now < std::chrono::milliseconds(4))
                SDL_Delay(1);  // vsync off or unavailable: do not spin a core
        }

        fl::Json summary = {
            {"frames", frames},
            {"gameTime", fl::Time::GameTime()},
            {"scene", scenes.ActiveSceneName()},
            {"entities", world.EntityCount()},
            {"log",
             {{"info", fl::Log::Count(fl::LogLevel::INFO)},
              {"warning", fl::Log::Count(fl::LogLevel::WARNING)},
              {"error", fl::Log::Count(fl::LogLevel::ERROR)}}},
        };
        fl::EngineModules::WriteSummary(world, summary);
        if (options.headless) std::cout << summary.dump() << std::endl;
        fl::EngineModules::ShutdownAll();
    }
    SDL_Quit();
    return exitCode;
}
