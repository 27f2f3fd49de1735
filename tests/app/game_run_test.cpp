// The run loop the executable uses: a replay played in a window gives the run it gives
// headless, whatever the real frame times are.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_run.h"
#include "engine/core/app_events.h"
#include "engine/core/assets.h"
#include "support/temp_dir.h"

namespace {

// A window's clock: every reading moves on by an uneven amount, as real frames do.
struct JitteryClock {
    double t = 100;
    int readings = 0;
    double slept = 0;
    // Both functions capture this, so the JitteryClock must outlive the run and stay where it is.
    frost::RunClock Clock() {
        // The step cycles with the reading count: 0.001, 0.0015, 0.002, 0.0025, then 0.0005 s, and
        // round again.
        return {[this] { return t += 0.0005 * (1 + ++readings % 5); },
                [this](double s) {
                    // Sleeping only moves this clock forward, so pacing costs the test no real
                    // waiting, while slept adds up what was asked for.
                    slept += s;
                    t += s;
                }};
    }
};

fl::Json RunOf(const std::string& replay, int frames, bool headless, const std::string& dataDir,
               JitteryClock* clock = nullptr) {
    fl::LaunchOptions options;
    options.headless = headless;
    options.level = "Forest";
    options.replay = replay;
    options.frames = frames;
    options.dataDir = dataDir;
    frost::RunSettings settings;
    if (clock) settings.clock = clock->Clock();
    frost::RunResult run = frost::RunGame(options, settings);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.printSummary) << "--frames prints the summary in a window too";
    return run.summary;
}

// What both runs must agree on: the simulation, not how it was shown.
fl::Json Outcome(const fl::Json& s) {
    return {{"frames", s["frames"]}, {"gameTime", s["gameTime"]}, {"events", s["events"]},
            {"hero", s["hero"]},     {"replayFinished", s["input"]["replayFinished"]}, {"physics", s["physics"]}};
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WindowedReplay, TheShippedForestReplayWinsInAWindowAsItDoesHeadless) {
    testsupport::TempDir temp;
    std::string replay = fl::Assets::Path("replays/Forest.replay");
    JitteryClock clock;
    fl::Json windowed = RunOf(replay, 2000, false, temp.path.string(), &clock);
    EXPECT_EQ(windowed["render"]["backend"], "offscreen") << "drawn every frame";
    // 2000 frames at 60 per second last about 33.3 s, so over 16.7 s must be slept. The bound is
    // loose because each reading also moves the clock on.
    EXPECT_GT(clock.slept, 2000 * (1 / 60.0) * 0.5) << "paced to real time";
    fl::Json headless = RunOf(replay, 2000, true, temp.path.string());
    EXPECT_EQ(Outcome(windowed), Outcome(headless));
    // Equal outcomes alone would also hold if both runs failed alike, so the finish and the coins
    // are checked as well.
    EXPECT_EQ(windowed["events"]["OnPlayerFinish"], 1);
    EXPECT_EQ(windowed["events"]["OnCollectCoin"], 3);
}

TEST(WindowedReplay, RecordedFrameTimesRuleBothPaths) {
    testsupport::TempDir temp;
    // The forest run with uneven frame times written into it.
    std::string text = ReadFile(fl::Assets::Path("replays/Forest.replay"));
    // Swaps the 18-character header for a version 2 one. Each dt line gives a starting frame and
    // the frame time that holds from there to the next dt line.
    text.replace(text.find("frostleaf-replay 1"), 18, "frostleaf-replay 2\ndt 0 0.013\ndt 200 0.021\ndt 400 0.0166667");
    std::string replay = temp / "timed.replay";
    std::ofstream(replay) << text;

    JitteryClock clock;
    fl::Json windowed = RunOf(replay, 600, false, temp.path.string(), &clock);
    fl::Json headless = RunOf(replay, 600, true, temp.path.string());
    EXPECT_EQ(Outcome(windowed), Outcome(headless));
    // 2.6 + 4.2 + 3.333 gives about 10.133 s; a steady 1/60 s would give 10 s, which is outside
    // the tolerance.
    EXPECT_NEAR(headless["gameTime"].get<double>(), 200 * 0.013 + 200 * 0.021 + 200 * 0.0166667, 0.01);
}

// A key as the window's event queue would deliver it.
void PushKey(SDL_Keycode key, SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

TEST(WindowedReplay, WhenTheReplayEndsTheKeysAreThePlayersAgain) {
    testsupport::TempDir temp;
    // From the main menu into the forest, ending on the level-clear popup with NEXT in focus.
    const std::string replay = fl::Assets::Path("replays/MenuToForest.replay");
    constexpr int kReplayEnd = 2041;
    fl::LaunchOptions options;
    options.replay = replay;
    options.dataDir = temp.path.string();
    JitteryClock clock;
    frost::RunSettings settings;
    settings.clock = clock.Clock();
    settings.afterFrame = [&](int frames) {
        // The first Enter skips the results counting up, the second chooses NEXT.
        if (frames == kReplayEnd + 10) PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
        if (frames == kReplayEnd + 12) PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
        if (frames == kReplayEnd + 20) PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
        if (frames == kReplayEnd + 22) PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
        if (frames == kReplayEnd + 120) fl::AppEvents::RequestQuit();
    };
    frost::RunResult run = frost::RunGame(options, settings);
    fl::AppEvents::ClearQuit();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.summary["frames"], kReplayEnd + 120) << "the window stays open until the player closes it";
    EXPECT_EQ(run.summary["events"]["OnPlayerFinish"], 1);
    EXPECT_EQ(run.summary["input"]["replaying"], false);
    EXPECT_NE(run.summary["scene"], "Forest") << "Enter on NEXT went on to the next level";
    EXPECT_NE(run.summary["scene"], "Menu");
}

TEST(WindowedReplay, GivenFramesTheRunStopsWhereTheReplayEnds) {
    testsupport::TempDir temp;
    std::string replay = temp / "short.replay";
    std::ofstream(replay) << "frostleaf-replay 1\n0 <Keyboard>/d 1\n30 <Keyboard>/d 0\nend 45\n";
    JitteryClock clock;
    fl::Json summary = RunOf(replay, 5000, false, temp.path.string(), &clock);
    EXPECT_EQ(summary["frames"], 45);
}

TEST(HeadlessReplay, WithoutFramesTheRunEndsAtTheReplaysEnd) {
    testsupport::TempDir temp;
    std::string replay = temp / "short.replay";
    std::ofstream(replay) << "frostleaf-replay 1\n0 <Keyboard>/d 1\n30 <Keyboard>/d 0\nend 45\n";
    fl::LaunchOptions options;
    options.headless = true;
    options.level = "Forest";
    options.replay = replay;
    options.dataDir = temp.path.string();
    frost::RunResult run = frost::RunGame(options);
    EXPECT_EQ(run.exitCode, 0);
    // The options set no frame count, so the replay's end line is what stops the run at 45, 15
    // frames after the key is let go.
    EXPECT_EQ(run.summary["frames"], 45);
}

}  // namespace

// A headless run has nobody to hold a pad: it opens no controller subsystem, so its event
// pump never polls for hotplugged devices. A window run opens it.
TEST(HeadlessRun, OpensNoGameControllersWhileAWindowRunDoes) {
    testsupport::TempDir temp;
    for (bool headless : {true, false}) {
        fl::LaunchOptions options;
        options.headless = headless;
        options.level = "Forest";
        options.frames = 3;
        options.dataDir = temp.path.string();
        frost::RunSettings settings;
        bool controllersOpen = false;
        settings.afterFrame = [&](int) { controllersOpen = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; };
        EXPECT_EQ(frost::RunGame(options, settings).exitCode, 0);
        EXPECT_EQ(controllersOpen, !headless) << (headless ? "headless" : "window");
    }
}
