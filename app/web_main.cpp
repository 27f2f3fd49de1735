// frostleaf in the browser: the page's address gives the command line (web_arguments.h),
// the saves live in IndexedDB (IDBFS mounted over the data and settings folders, read in
// before the game starts), and the browser calls one frame per animation frame.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_run.h"
#include "app/web_arguments.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/input/input_replay.h"
#include "engine/input/input_system.h"
#include "engine/platform/data_folder.h"

namespace {

struct WebGame {
    frost::CommandLine line;
    std::unique_ptr<frost::SteppedRun> run;
    bool replayWasOn = false;
    bool firstFrameTold = false;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

// The page shows what the run reports and a test reads it there (and in the console).
void Report(const std::string& kind, const std::string& text) {
    std::printf("FROSTLEAF %s %s\n", kind.c_str(), text.c_str());
    std::fflush(stdout);
    EM_ASM({ if (Module.frostleafReport) Module.frostleafReport(UTF8ToString($0), UTF8ToString($1)); },
           kind.c_str(), text.c_str());
}

void Frame() {
    WebGame& g = Game();
    const bool going = g.run->Step();
    if (!g.firstFrameTold) {
        g.firstFrameTold = true;
        EM_ASM({ if (Module.frostleafFirstFrame) Module.frostleafFirstFrame(); });
    }
    // A replay played in the page reports its run where it ends (the controls are then
    // the player's, as in a desktop window).
    const bool replaying = fl::InputSystem::Replaying();
    if (g.replayWasOn && !replaying) Report("SUMMARY", g.run->Summary().dump());
    g.replayWasOn = replaying;
    if (!going) {
        emscripten_cancel_main_loop();
        frost::RunResult result = g.run->Finish();
        if (result.printSummary && !result.summary.is_null()) Report("SUMMARY", result.summary.dump());
        Report("EXIT", std::to_string(result.exitCode));
    }
}

}  // namespace

// How the run stands now (its summary so far), for the page or a test to read in
// Module.frostleafState; null before the run starts and after it ends.
extern "C" EMSCRIPTEN_KEEPALIVE void frostleaf_read_state() {
    WebGame& g = Game();
    const std::string state = g.run ? g.run->Summary().dump() : "null";
    EM_ASM({ Module.frostleafState = UTF8ToString($0); }, state.c_str());
}

// Called by the page once the saved files are read in from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void frostleaf_start() {
    WebGame& g = Game();
    frost::WebArguments web = frost::WebArgumentsFromQuery(emscripten_run_script_string("location.search"));
    for (const std::string& left : web.ignored) fl::Log::Warning("WEB: ignoring the page parameter \"" + left + "\"");
    g.line = frost::ParseCommandLine(web.args);
    if (!g.line.error.empty()) {
        Report("EXIT", "2 " + g.line.error);
        return;
    }
    std::string contentError;
    if (!fl::Assets::UseContent("/content", &contentError)) {
        Report("EXIT", "1 " + contentError);
        return;
    }
    if (!g.line.command.empty()) {
        Report("EXIT", std::to_string(frost::RunCommand(g.line.command, g.line.options)));
        return;
    }
    if (!g.line.options.replay.empty()) {
        try {
            fl::InputReplay::Load(g.line.options.replay);
        } catch (const fl::LoadError& e) {
            Report("EXIT", std::string("2 ") + e.what());
            return;
        }
    }
    frost::RunSettings settings;
    settings.fixedFrameTime = g.line.fixedDtGiven;
    // The browser paces the frames (one per animation frame): the run never waits itself.
    g.run = std::make_unique<frost::SteppedRun>(g.line.options, settings, /*paced=*/false);
    g.replayWasOn = fl::InputSystem::Replaying();
    emscripten_set_main_loop(Frame, 0, 0);
}

int main() {
    // Both folders are kept in IndexedDB; the game starts once their files are read in.
    const std::string data = fl::DataFolder::DefaultPath(), settings = fl::DataFolder::DefaultSettingsPath();
    EM_ASM(
        {
            Module.frostleafMount([UTF8ToString($0), UTF8ToString($1)], function() { Module._frostleaf_start(); });
        },
        data.c_str(), settings.c_str());
    return 0;
}
