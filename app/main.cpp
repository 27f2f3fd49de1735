// frostleaf: the game's executable. Reads the command line, then runs a one-shot command
// or the game (windowed or headless).
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_run.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/startup_trace.h"
#include "engine/input/input_replay.h"

int main(int argc, char** argv) {
    fl::StartupTrace::Mark("main entered (the libraries loaded)");
    frost::CommandLine line = frost::ParseCommandLine(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(stderr, "frostleaf: %s\n\n%s", line.error.c_str(), frost::Usage().c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(frost::Usage().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::puts(frost::VersionText().c_str());
        return 0;
    }
    // How much of the log reaches stderr: --log-level, else $FROSTLEAF_LOG_LEVEL.
    if (!line.options.extra.count("log-level")) {
        fl::LogLevel level;
        if (const char* env = std::getenv("FROSTLEAF_LOG_LEVEL"); env && *env) {
            if (fl::Log::ParseLevel(env, level)) line.options.extra["log-level"] = env;
            else std::fprintf(stderr, "frostleaf: ignoring $FROSTLEAF_LOG_LEVEL=\"%s\" (not error, warning, info or debug)\n", env);
        }
    }
    if (auto it = line.options.extra.find("log-level"); it != line.options.extra.end()) {
        fl::LogLevel level;
        if (fl::Log::ParseLevel(it->second, level)) fl::Log::SetMinimumEchoLevel(level);
    }
    std::string contentError;
    if (!fl::Assets::UseContent(line.options.contentDir, &contentError)) {
        std::fprintf(stderr, "frostleaf: %s\n", contentError.c_str());
        return 1;
    }
    if (!line.command.empty()) return frost::RunCommand(line.command, line.options);
    // A replay that cannot be read stops the run instead of leaving it on live input.
    if (!line.options.replay.empty()) {
        try {
            fl::InputReplay::Load(line.options.replay);
        } catch (const fl::LoadError& e) {
            std::fprintf(stderr, "frostleaf: %s\n", e.what());
            return 2;
        }
    }

    frost::RunSettings settings;
    settings.fixedFrameTime = line.fixedDtGiven;
    frost::RunResult run = frost::RunGame(line.options, settings);
    if (run.printSummary && !run.summary.is_null()) std::cout << run.summary.dump() << std::endl;
    return run.exitCode;
}
