// Assists, the screen-shake switch and the ghost of the best run, in the shipped forest.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_replay.h"
#include "engine/input/scripted_device.h"
#include "engine/physics/collider.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_file.h"
#include "engine/render/follow_camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/platform/save_queue.h"
#include "game/menus/assist_page.h"
#include "game/menus/settings_menu.h"
#include "game/run/ghost_run.h"
#include "game/run/player_finish.h"
#include "game/units/assist_options.h"
#include "game/units/camera_shake.h"
#include "menus_test_support.h"
#include "support/hostile_files.h"

using namespace frost;

namespace {

// Where the hero's sprite is drawn this frame ("" sprite when there is no hero).
GhostFrame HeroPose(fl::World& world) {
    GhostFrame f;
    if (fl::Entity* hero = world.FindWithTag("Player"))
        if (auto* sr = hero->GetComponentInChildren<fl::SpriteRenderer>(); sr && sr->sprite) {
            f.position = {sr->GetEntity()->Position().x, sr->GetEntity()->Position().y};
            f.mirrored = sr->GetEntity()->Mirrored();
            f.sprite = sr->sprite->name;
        }
    return f;
}

void WriteFile(const std::string& path, const std::string& text) {
    // Opening an ofstream does not create folders, so the parent folders have to exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Registers under its own address and removes itself by the same address. Declared after the game
// in these tests, it is destroyed first, so no finish can reach a dead flag.
struct FinishWatch {
    bool finished = false;
    FinishWatch() { PlayerFinish::OnPlayerFinish.Add(this, [this] { finished = true; }); }
    ~FinishWatch() { PlayerFinish::OnPlayerFinish.Remove(this); }
};

// The forest won by its shipped replay, with a kept run already in the data folder.
struct ForestRun : menustest::Game {
    // `write` puts the kept run in place itself when plain text will not do.
    explicit ForestRun(const std::string& keptRun, std::function<void(const std::string& file)> write = {})
        : Game("Forest", fl::Assets::Path("replays/Forest.replay"), [keptRun, write](fl::LaunchOptions& o) {
              // Written while the launch options are being set up, when the data folder is known
              // and the level has not yet looked for a kept run. The name must match
              // GhostRun::FilePath("Forest", 0).
              const std::string file = o.dataDir + "/ghosts/Forest-0.ghost";
              // An empty text writes no file at all, which gives a data folder without a kept run.
              if (!keptRun.empty()) WriteFile(file, keptRun);
              if (write) {
                  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
                  write(file);
              }
          }) {}
    GhostRun* Ghosts() { return world->FindObjectOfType<GhostRun>(); }
};

TEST(Ghost, FollowsTheKeptRunStepForStepAndIsReplacedByAFasterWin) {
    // A slow kept run of 30 physics steps walking right along y = 2.
    GhostTrack slow;
    slow.level = "Forest";
    // Far above the time the shipped replay needs, so its win is sure to be the faster one.
    slow.time = 999;
    slow.frames.push_back({});  // no hero drawn at the first step
    // The x position equals the step index, so the place of the ghost tells which step is shown.
    // Mirroring starts at step 21, which lets the flag be checked both ways.
    for (int i = 1; i < 30; ++i) slow.frames.push_back({{static_cast<float>(i), 2}, i > 20, "hero_walk_0"});

    GhostTrack won;
    {
        // This game gets a block of its own, so it is gone before the second one starts; the
        // parsed winning track outlives it.
        ForestRun run(slow.Format());
        FinishWatch finish;
        std::set<int> seen;
        while (run.Ghosts()->FramesRecorded() < 30) {
            run.Frames(1);
            // With 5 steps recorded the last one shown is number 4, so the ghost should stand at x
            // = 4. Before the first physics step this gives -1 and the frame is skipped.
            const int step = run.Ghosts()->FramesRecorded() - 1;  // the kept step shown last
            if (step < 0) continue;
            fl::Entity* ghost = run.Ghosts()->Ghost();
            ASSERT_NE(ghost, nullptr);
            seen.insert(step);
            // Step 0 has no sprite, so the ghost exists but is hidden; from step 1 on it is
            // active.
            EXPECT_EQ(ghost->ActiveSelf(), step > 0) << step;
            if (step == 0) continue;
            EXPECT_EQ(ghost->Position().x, static_cast<float>(step)) << step;
            EXPECT_EQ(ghost->Mirrored(), step > 20) << step;
            EXPECT_TRUE(ghost->GetComponent<fl::SpriteRenderer>()->GetColor().a < 1.0f) << "translucent";
            EXPECT_EQ(ghost->GetComponent<fl::Collider>(), nullptr) << "drawn only";
        }
        // A frame that ran two physics steps would leave a gap in the set, so 30 entries prove
        // that each kept step was looked at.
        EXPECT_EQ(seen.size(), 30u) << "every kept step was shown";
        for (int i = 0; i < 10; ++i) run.Frames(1);
        EXPECT_FALSE(run.Ghosts()->Ghost()->ActiveSelf()) << "the kept run is over";

        // The frame limit ends the test with a failure if the replay no longer reaches the goal,
        // instead of looping forever.
        for (int i = 0; i < 3000 && !finish.finished; ++i) run.Frames(1);
        ASSERT_TRUE(finish.finished);
        fl::SaveQueue::Flush();  // the ghost is written off the frame
        std::string text;
        ASSERT_TRUE(fl::AtomicFile::Read(GhostRun::FilePath("Forest", 0), text));
        won = GhostTrack::Parse(text, "kept run");
        EXPECT_LT(won.time, slow.time) << "the faster win replaced the slow run";
        // The saved track has as many steps as were recorded, so nothing was cut off at the
        // finish.
        EXPECT_EQ(static_cast<int>(won.frames.size()), run.Ghosts()->FramesRecorded());
    }
    // The run again: the ghost stands where the hero stood at the same
    // step of this run, all the way, and a win slower than the kept one leaves it be.
    GhostTrack faster = won;
    // The second game plays the same replay and needs the same time as before, one more than this,
    // so its win must not replace the file.
    faster.time = won.time - 1;
    ForestRun again(faster.Format());
    FinishWatch finish;
    int compared = 0;
    for (int i = 0; i < 3000 && !finish.finished; ++i) {
        again.Frames(1);
        const GhostTrack& now = again.Ghosts()->Current();
        // Skips frames before the first step, steps in which no hero was drawn, and the frame of
        // the finish.
        if (now.frames.empty() || now.frames.back().sprite.empty() || finish.finished) continue;
        fl::Entity* ghost = again.Ghosts()->Ghost();
        ASSERT_TRUE(ghost && ghost->ActiveSelf()) << i;
        // Compared without tolerance: the same replay must put the hero in exactly the same place,
        // and the kept position has been through the text format on the way.
        ASSERT_EQ(ghost->Position().x, now.frames.back().position.x) << "step " << now.frames.size();
        ASSERT_EQ(ghost->Position().y, now.frames.back().position.y) << "step " << now.frames.size();
        ASSERT_EQ(ghost->GetComponent<fl::SpriteRenderer>()->sprite->name, now.frames.back().sprite);
        ++compared;
    }
    // Guards against a loop that skipped nearly every frame and so compared nothing.
    EXPECT_GT(compared, 1000);
    fl::SaveQueue::Flush();
    std::string text;
    ASSERT_TRUE(fl::AtomicFile::Read(GhostRun::FilePath("Forest", 0), text));
    EXPECT_EQ(text, faster.Format());
}

// Another game on this data folder kept a faster run of the level while this one played
// it: that run stays; a slower one it kept is replaced.
TEST(Ghost, AtTheFinishTheFasterOfThisRunAndTheOneAnotherGameKeptStays) {
    // Both times beat the 9999 loaded at the start. 1.5 is faster than the hero can win and must
    // stay; 5000 is slower than the win and must go. The choice therefore depends on the file at
    // the finish, not on the run loaded earlier.
    for (float otherTime : {1.5f, 5000.0f}) {
        SCOPED_TRACE(otherTime);
        GhostTrack slow;
        slow.level = "Forest";
        slow.time = 9999;
        // Just three steps, so the length of the file tells later whether it holds this short
        // track or a real run.
        slow.frames.assign(3, {{1, 2}, false, "hero_walk_0"});
        ForestRun run(slow.Format());
        FinishWatch finish;
        // Lets the level load the slow run before the file is exchanged underneath it.
        run.Frames(30);
        GhostTrack other = slow;
        other.time = otherTime;
        ASSERT_TRUE(fl::AtomicFile::Write(GhostRun::FilePath("Forest", 0), other.Format()));
        for (int i = 0; i < 3000 && !finish.finished; ++i) run.Frames(1);
        ASSERT_TRUE(finish.finished);
        fl::SaveQueue::Flush();  // the ghost is written off the frame
        std::string text;
        ASSERT_TRUE(fl::AtomicFile::Read(GhostRun::FilePath("Forest", 0), text));
        const GhostTrack kept = GhostTrack::Parse(text, "kept run");
        // Any bound between 1.5 and 5000 would do; it tells the two cases of the loop apart.
        if (otherTime < 10) {
            EXPECT_EQ(text, other.Format());
        } else {
            EXPECT_LT(kept.time, otherTime);
            EXPECT_GT(kept.frames.size(), 3u) << "this run";
        }
    }
}

TEST(Ghost, SwitchedOffNothingIsDrawnAndAPauseHoldsTheRun) {
    GhostTrack kept;
    kept.level = "Forest";
    kept.time = 5;
    kept.frames = {{{1, 1}, false, "hero_idle_0"}, {{2, 1}, false, "hero_idle_0"}};
    ForestRun run(kept.Format());
    GhostRun::SetEnabled(false);
    run.Frames(2);
    // Switched off, no ghost entity is made at all, as opposed to one that is hidden.
    EXPECT_EQ(run.Ghosts()->Ghost(), nullptr);
    EXPECT_EQ(run.Ghosts()->Best().frames.size(), 2u) << "still kept for when it is switched on";
    // Paused there are no steps: nothing is added to the run.
    const int before = run.Ghosts()->FramesRecorded();
    // Frames go on at time scale 0 but physics steps do not, and recording follows the steps.
    fl::Time::SetTimeScale(0);
    run.Frames(20);
    EXPECT_EQ(run.Ghosts()->FramesRecorded(), before);
    fl::Time::SetTimeScale(1);
    run.Frames(3);
    // Shows that the pause suspended the recording and did not end it.
    EXPECT_GT(run.Ghosts()->FramesRecorded(), before);
}

// A kept run that cannot be read is set aside once, not warned about at every start,
// and the level plays without a ghost.
TEST(Ghost, ABadKeptRunIsSetAsideAndTheLevelPlaysWithoutAGhost) {
    std::string tooLong = std::string(GhostTrack::kHeader) + "\nlevel Forest\nhero 0\ntime 5\n";
    // The loop runs one time more than the cap, so the header and fields are fine and the number
    // of steps is the one reason to refuse the file.
    for (int i = 0; i <= GhostTrack::kMaxFrames; ++i) tooLong += "-\n";
    // The case with empty text marks the oversized file, which the callback below writes in place
    // of WriteFile.
    const struct {
        const char* name;
        std::string text;
        const char* warning;
    } cases[] = {
        {"garbage", "not a ghost\n", "expected the header"},
        {"longer than the cap", tooLong, "steps, longer than any kept run"},
        {"oversized", "", "bytes, more than the"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing starts before the game is built, since the kept run may be read while the
        // level loads.
        fl::LogCapture log;
        ForestRun run(c.text, [&](const std::string& file) {
            if (c.text.empty()) {
                // One byte over the limit, behind a proper header, so it is the size that gets the
                // file refused.
                ASSERT_TRUE(testsupport::WriteOversized(file, fl::DataFile::kMaxGhostBytes + 1, "frostleaf-ghost 1\n"));
            }
        });
        run.Frames(5);
        EXPECT_EQ(run.Ghosts()->Ghost(), nullptr);
        EXPECT_TRUE(run.Ghosts()->Best().frames.empty());
        EXPECT_GT(run.Ghosts()->FramesRecorded(), 0) << "this run is still recorded";
        EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 1);
        EXPECT_TRUE(log.ContainsSubstring(c.warning));
        EXPECT_TRUE(log.ContainsSubstring("Forest-0.ghost.corrupt"));
        // The bad file now has the name ending in .corrupt and its old name is free, so the next
        // start finds nothing to complain about.
        EXPECT_FALSE(std::filesystem::exists(GhostRun::FilePath("Forest", 0)));
    }
}

TEST(Ghost, AnUnknownSpriteOfTheKeptRunIsToldOnceAndHidesTheGhostThere) {
    GhostTrack kept;
    kept.level = "Forest";
    kept.time = 999;
    // Thirty steps name a sprite that does not exist and ten name a real one, so one track covers
    // both hiding and coming back.
    for (int i = 0; i < 40; ++i) kept.frames.push_back({{1, 1}, false, i < 30 ? "no_such_sprite" : "hero_idle_0"});
    fl::LogCapture log;
    ForestRun run(kept.Format());
    // Stops at 35 recorded steps, which includes 30 to 34, where the ghost must be visible again.
    while (run.Ghosts()->FramesRecorded() < 35) {
        run.Frames(1);
        const int step = run.Ghosts()->FramesRecorded() - 1;
        if (step >= 0) {
            EXPECT_EQ(run.Ghosts()->Ghost()->ActiveSelf(), step >= 30) << step;
        }
    }
    // Thirty steps in a row miss the sprite, yet there is a single warning.
    EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 1);
    EXPECT_TRUE(log.ContainsSubstring("\"no_such_sprite\""));
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
}

// A session left running: past the cap the recorder lets its memory go and the win keeps
// no ghost (the kept run, if any, stays).
TEST(Ghost, ARunPastTheCapRecordsNothingMoreAndKeepsNoGhost) {
    ForestRun run("");
    FinishWatch finish;
    // The cap is lowered so that an ordinary win, far longer than 60 steps, runs past it.
    run.Ghosts()->maxFrames = 60;
    for (int i = 0; i < 3000 && !finish.finished; ++i) {
        run.Frames(1);
        ASSERT_LE(run.Ghosts()->FramesRecorded(), 60);
    }
    ASSERT_TRUE(finish.finished);
    EXPECT_TRUE(run.Ghosts()->PastTheCap());
    // Capacity and not size: clearing a vector leaves its memory allocated, so this shows that the
    // memory was really given back.
    EXPECT_EQ(run.Ghosts()->Current().frames.capacity(), 0u);
    EXPECT_FALSE(std::filesystem::exists(GhostRun::FilePath("Forest", 0)));
}

TEST(ScreenShake, SwitchedOffTheCameraStaysStillAndTheRequestIsLogged) {
    // The run with shake on proves that this request does move the camera; without it the other
    // run would pass even if shaking never worked.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        menustest::Game game("Forest");
        game.Frames(2);
        CameraShake::SetEnabled(on);
        CameraShake* shake = CameraShake::Instance();
        ASSERT_NE(shake, nullptr);
        CameraShakeSettings big;
        big.cameraShakeAmplitude = 3;
        big.cameraShakeFrequency = 2;
        big.cameraShakeDuration = 0.5f;
        fl::LogCapture log;
        CameraShake::ShakeInstance(big);
        // Read straight after the request with no frame in between, so the noise has to be set
        // within the call.
        EXPECT_EQ(shake->virtualCamera->Noise().amplitudeGain > 0, on);
        EXPECT_EQ(log.ContainsSubstring("screen shake is off"), !on);
        // The log is looked at just when shake is off, as it may be empty otherwise and back()
        // needs at least one line.
        if (!on) EXPECT_EQ(log.Lines().back().level, fl::LogLevel::INFO);
    }
}

// The settings page stores what it shows; off by default.
TEST(AssistPage, StepsAreStoredClampedAndShown) {
    menustest::Game game("Menu");
    game.Frames(1);
    auto* page = game.world->FindObjectOfType<AssistPage>(true);
    ASSERT_NE(page, nullptr);
    page->Show();
    EXPECT_EQ(page->coyoteValue->GetText(), "OFF");
    EXPECT_EQ(page->speedValue->GetText(), "100%");
    EXPECT_EQ(page->shakeValue->GetText(), "ON");
    // Four steps of 0.05 would make 0.20, but the value stops at its upper limit of 0.15.
    for (int i = 0; i < 4; ++i) page->OnChangeCoyote(0.05f);
    EXPECT_EQ(page->coyoteValue->GetText(), "0.15 S");
    page->OnChangeBuffer(0.05f);
    page->OnChangeBuffer(0.05f);
    EXPECT_FLOAT_EQ(AssistOptions::JumpBuffer(), 0.1f);
    // Seven steps down from 100% would reach 30%; the speed stops at 50%.
    for (int i = 0; i < 7; ++i) page->OnChangeSpeed(-0.1f);
    EXPECT_EQ(page->speedValue->GetText(), "50%");
    page->OnToggleShake();
    EXPECT_EQ(page->shakeValue->GetText(), "OFF");
    // The switch must reach the camera shake itself and not just change the label.
    EXPECT_FALSE(CameraShake::Enabled());
    EXPECT_EQ(page->checkpointsValue->GetText(), "OFF");
    page->OnToggleCheckpoints();
    EXPECT_EQ(page->checkpointsValue->GetText(), "ON");
    EXPECT_TRUE(AssistOptions::Checkpoints());
}

// Recorded with every assist on, replayed by a player who has them all off: the same run,
// and the level at the recorded speed.
TEST(AssistReplay, AReplayPlaysWithTheAssistsItWasRecordedWith) {
    testsupport::TempDir files;
    const std::string replay = files / "assisted.replay";
    // Shared by both runs so that positions are taken at the same point of each frame. A frame
    // without a hero adds a zero vector, which keeps the index equal to the frame number.
    auto script = [](menustest::Game& game, std::vector<fl::Vec3>& trace) {
        for (int f = 0; f < 400; ++f) {
            game.Frames(1);
            fl::Entity* hero = game.world->FindWithTag("Player");
            trace.push_back(hero ? hero->Position() : fl::Vec3{});
        }
    };
    std::vector<fl::Vec3> recorded, replayed;
    {
        menustest::Game game("Forest", "", [&](fl::LaunchOptions& o) {
            o.record = replay;
            // Written before the game starts, so the assists are on from the first frame and go
            // into the header of the recording.
            WriteFile(o.dataDir + "/preferences.json", R"({"coyoteTime": 0.1, "jumpBuffer": 0.1, "gameSpeed": 0.8, "checkpoints": 1.0})");
        });
        EXPECT_FLOAT_EQ(fl::Time::GameSpeed(), 0.8f);
        fl::ScriptedDevice keys("Keyboard");
        // The d key is held from frame 90 to 300 with a long and a short jump on the way, 15 and 6
        // frames, so jumping and speed both shape the path.
        keys.At(90, "d", 1);
        keys.At(160, "space", 1);
        keys.At(175, "space", 0);
        keys.At(230, "space", 1);
        keys.At(236, "space", 0);
        keys.At(300, "d", 0);
        script(game, recorded);
    }
    // Loaded after the block above has closed the recording game, so the file is complete.
    const fl::InputReplay file = fl::InputReplay::Load(replay);
    EXPECT_EQ(file.options, (std::map<std::string, float>{
                                {"checkpoints", 1.0f}, {"coyoteTime", 0.1f}, {"gameSpeed", 0.8f}, {"jumpBuffer", 0.1f}}));

    menustest::Game game("Forest", replay);
    // The stored setting is 0 while the checks below see the recorded values: a replay overrides
    // what is in effect and leaves the player's own settings alone.
    EXPECT_FLOAT_EQ(AssistOptions::Stored(AssistOptions::kCoyote), 0.0f) << "this player has them off";
    EXPECT_TRUE(AssistOptions::Checkpoints());
    EXPECT_FLOAT_EQ(fl::Time::GameSpeed(), 0.8f);
    script(game, replayed);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        // Compared exactly, and the first difference stops the test, since later frames would
        // differ as a consequence.
        ASSERT_EQ(replayed[i].x, recorded[i].x) << "frame " << i;
        ASSERT_EQ(replayed[i].y, recorded[i].y) << "frame " << i;
    }
    // Two runs in which the hero stood still would match as well. Frame 100 is ten frames after d
    // goes down, and from there he must gain more than 3 units.
    EXPECT_GT(recorded.back().x, recorded[100].x + 3) << "the hero went somewhere";
}

}  // namespace
