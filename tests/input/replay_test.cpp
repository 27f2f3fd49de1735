// Recording the controls of a run and playing them back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/registry.h"
#include "engine/input/input_replay.h"
#include "engine/input/scripted_device.h"
#include "game/input/new_controls.h"
#include "input_test_support.h"
#include "support/temp_dir.h"

using namespace inputtest;
using fl::InputSystem;
using fl::ScriptedDevice;
using fl::Vec2;
using ::testing::HasSubstr;

// POSIX leaves this declaration to the program. The last test hands it to posix_spawn, so the
// child game runs with the same environment as the test.
extern char** environ;

namespace {

// Shared by the tests that compare whole runs. A run becomes a list of strings, one for each
// frame, so one comparison covers values, phases and the order of notifications.
class ReplayTest : public InputTest {
protected:
    // Files go straight into the build directory, so each test needs a name of its own or two
    // tests running at once would write over each other.
    std::string TempPath(const std::string& name) { return std::string(FROSTLEAF_BINARY_DIR) + "/" + name; }

    // Per frame: every notification, then each action's phase and value after the update.
    static std::vector<std::string> RunFrames(frost::NewControls& controls, int frames) {
        // Watching starts here, so anything the controls reported before the first frame is not
        // part of the list.
        ActionLog log;
        log.WatchAll(controls);
        std::vector<std::string> out;
        for (int f = 0; f < frames; ++f) {
            // The update comes before the frame's text is built, so an event scripted with At(3,
            // ...) shows up in element 3 of the result.
            InputSystem::Update();
            std::string line = "frame " + std::to_string(f) + ":";
            for (auto& l : log.Take()) line += " [" + l + "]";
            // Phase and value are added even for actions that reported nothing, so a difference
            // that fires no notification still makes two runs unequal.
            for (fl::InputAction* a : controls)
                line += " " + a->name() + "=" + std::to_string(static_cast<int>(a->phase())) + "/" +
                        ValueText(*a, a->ReadValue<Vec2>());
            out.push_back(line);
        }
        return out;
    }
};

// Records 20 frames from three scripted devices, plays the file back on fresh controls and expects
// identical lists. The file is then read as plain text to pin its format as well.
TEST_F(ReplayTest, PlaybackGivesTheSameActionValuesFrameForFrame) {
    const int frames = 20;
    std::string path = TempPath("input_replay_test.replay");
    std::vector<std::string> recorded;
    {
        // Controls and devices live in this block, so they are gone before the replay starts and
        // cannot feed it.
        frost::NewControls controls;
        controls.Enable();
        ScriptedDevice keys("Keyboard"), pad("Gamepad"), mouse("Mouse");
        keys.At(0, "d", 1);
        keys.At(3, "space", 1);
        keys.At(5, "space", 0);
        keys.At(6, "w", 1);
        keys.At(8, "d", 0);
        keys.At(8, "w", 0);
        pad.At(9, "leftStick", Vec2{0.3f, -0.8f});
        // Has more digits than a short decimal keeps; a recorder that rounded its numbers would
        // give the stick another value on playback.
        pad.At(11, "leftStick", Vec2{0.123456789f, 0.7f});
        pad.At(12, "leftStick", Vec2{});
        pad.At(15, "rightTrigger", 0.75f);
        keys.At(14, "q", 1);  // pressed and released within one frame
        // Both changes of frame 14 must reach the file in order. If just the state at the end of
        // the frame were kept, q would look untouched and the HeroChange check below would fail.
        // The calls themselves need not be in frame order.
        keys.At(14, "q", 0);
        mouse.At(16, "leftButton", 1);
        mouse.At(18, "leftButton", 0);
        pad.At(17, "rightTrigger", 0);
        // Started before the first update, so frame 0 of the file is frame 0 of the list.
        ASSERT_TRUE(InputSystem::StartRecording(path));
        recorded = RunFrames(controls, frames);
        ASSERT_TRUE(InputSystem::StopRecording());
    }
    InputSystem::Reset();

    frost::NewControls controls;
    controls.Enable();
    ASSERT_TRUE(InputSystem::StartReplay(path));
    // Live devices are ignored while the replay drives the run.
    ScriptedDevice keys("Keyboard");
    // The recorded run never pressed escape, so any effect of this live key would make the two
    // lists differ.
    keys.At(2, "escape", 1);
    std::vector<std::string> replayed = RunFrames(controls, frames);
    // Playback lasts the full 20 frames although the last change is at frame 18; the length comes
    // from the end line.
    EXPECT_TRUE(InputSystem::ReplayFinished());
    EXPECT_EQ(replayed, recorded);
    // Checked on the recording itself, because two runs in which nothing happened would also be
    // equal.
    EXPECT_THAT(recorded[3], HasSubstr("[CharacterControls/Jump performed 1]"));
    EXPECT_THAT(recorded[14], HasSubstr("[Menu/HeroChange performed -1]"));

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // A change is written as frame, control path and value. The line breaks on both sides make
    // sure the whole line matches and not a part of a longer one.
    EXPECT_THAT(text.str(), HasSubstr("\n0 <Keyboard>/d 1\n"));
    // The end line holds the number of frames, 20, not the index of the last one, 19.
    EXPECT_THAT(text.str(), HasSubstr("\nend 20\n"));
    std::remove(path.c_str());
}

TEST_F(ReplayTest, HandWrittenReplayDrivesTheActions) {
    // The d key is pressed on frame 0 and never released, so on frame 4 it competes with a stick
    // pushed fully the other way.
    auto replay = fl::InputReplay::Parse(
        "frostleaf-replay 1\n"
        "# walk right, jump on frame 2\n"
        "0 <Keyboard>/d 1\n"
        "2 <Keyboard>/space 1\n"
        "4 <Keyboard>/space 0\n"
        "4 <Gamepad>/leftStick -1 0\n",  // as strong as the held key, which keeps the lead
        "walk.replay");
    std::string path = TempPath("input_hand_written.replay");
    // Parse takes text while StartReplay takes a path, so the replay goes through Save, which this
    // test therefore covers too.
    ASSERT_TRUE(replay.Save(path));
    frost::NewControls controls;
    auto cc = controls.CharacterControls();
    cc.Enable();
    ActionLog log;
    log.Watch(cc.Jump(), true);
    ASSERT_TRUE(InputSystem::StartReplay(path));
    std::vector<std::string> moves;
    for (int f = 0; f < 5; ++f) {
        InputSystem::Update();
        Vec2 m = cc.Move()->ReadValue<Vec2>();
        moves.push_back(Num(m.x) + "," + Num(m.y));
    }
    // On frame 4 the key asks for 1 and the stick for -1. Adding them would give 0,0 and letting
    // the newest win would give -1,0; the expected value stays 1,0.
    EXPECT_EQ(moves, (std::vector<std::string>{"1,0", "1,0", "1,0", "1,0", "1,0"}));
    // Letting go of space on frame 4 is reported as performed with value 0.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"CharacterControls/Jump performed 1",
                                                    "CharacterControls/Jump performed 0"}));
    std::remove(path.c_str());
}

// The path the game takes: --record and --replay in the launch options, frames run by the world.
TEST_F(ReplayTest, LaunchOptionsRecordAndReplayTheFrameLoop) {
    std::string path = TempPath("input_launch_options.replay");
    // One complete run of seven frames: world, modules, controls, shutdown. Recording and replay
    // share it, so they differ in the launch options and the scripted keys alone.
    auto run = [&](fl::LaunchOptions options, bool scripted) {
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        frost::NewControls controls;
        controls.CharacterControls().Enable();
        ActionLog log;
        log.WatchAll(controls);
        // Held by pointer so that the replay run has no scripted device at all, while in the
        // recording run it lives until the lambda returns.
        std::unique_ptr<ScriptedDevice> keys;
        if (scripted) {
            keys = std::make_unique<ScriptedDevice>("Keyboard");
            keys->At(1, "a", 1);
            keys->At(2, "space", 1);
            keys->At(4, "space", 0);
            keys->At(5, "a", 0);
        }
        std::vector<std::string> frames;
        for (int f = 0; f < 7; ++f) {
            // Both runs step by the same fixed time, so frame numbers mean the same moment in
            // each.
            world.Frame(options.fixedDt);
            std::string line;
            for (auto& l : log.Take()) line += "[" + l + "]";
            frames.push_back(line);
        }
        // The test never calls StopRecording itself; the file has to be complete before the second
        // run opens it.
        fl::EngineModules::ShutdownAll();
        return frames;
    };
    fl::LaunchOptions options;
    options.headless = true;
    options.record = path;
    std::vector<std::string> recorded = run(options, true);
    // The key scripted for frame 1 arrives in the world's frame 1, first as started and then as
    // performed. This also rules out two equal but empty runs.
    EXPECT_EQ(recorded[1], "[CharacterControls/Move started (-1,0)][CharacterControls/Move performed (-1,0)]");
    InputSystem::Reset();
    // Without this the second run would be asked to record to the very file it plays.
    options.record.clear();
    options.replay = path;
    EXPECT_EQ(run(options, false), recorded);
    std::remove(path.c_str());
}

// Six frame times with repeats: entries are due at frames 0, 2, 3 and 5, where the time differs
// from the one before, which makes the four expected below.
TEST_F(ReplayTest, FrameTimesAreRecordedAsChangesAndGivenBackFrameByFrame) {
    const std::vector<float> times = {0.016f, 0.016f, 0.021f, 0.0125f, 0.0125f, 0.016f};
    std::string path = TempPath("input_frame_times.replay");
    ASSERT_TRUE(InputSystem::StartRecording(path));
    for (float dt : times) {
        // The time is handed over before the update of the frame it belongs to. The playback loop
        // reads it at the same point, ahead of its update.
        InputSystem::RecordFrameTime(dt);
        InputSystem::Update();
    }
    ASSERT_TRUE(InputSystem::StopRecording());
    fl::InputReplay file = fl::InputReplay::Load(path);
    EXPECT_EQ(file.frameTimes.size(), 4u) << "only the changes are written";
    EXPECT_EQ(file.Length(), 6);

    InputSystem::Reset();
    InputSystem::Update();  // the replay counts its frames from the next update
    ASSERT_TRUE(InputSystem::StartReplay(path));
    std::vector<float> played;
    // Runs two frames past the recorded six to see what a replay gives after its end.
    for (size_t f = 0; f < times.size() + 2; ++f) {
        // A missing time turns into -1, which no recorded frame time equals, so it shows up in the
        // comparison.
        played.push_back(InputSystem::ReplayFrameTime().value_or(-1));
        InputSystem::Update();
    }
    std::vector<float> expected = times;
    expected.push_back(times.back());  // past its end a replay keeps its last frame time
    expected.push_back(times.back());
    // Compared exactly: each float must survive being written as text and read back.
    EXPECT_EQ(played, expected);
    // Frames past the end are counted too: 6 recorded plus 2 more.
    EXPECT_EQ(InputSystem::ReplayFramesPlayed(), 8);
    std::remove(path.c_str());

    // Files of the first version record no times: the run's loop uses its fixed time.
    auto v1 = fl::InputReplay::Parse("frostleaf-replay 1\n3 <Keyboard>/d 1\n", "v1.replay");
    EXPECT_FALSE(v1.FrameTime(0).has_value());
    // With no end line the length follows from the last change: frame 3 is the fourth frame, so 4.
    EXPECT_EQ(v1.Length(), 4);
}

// The options a recording takes at its start are written in its header and are what a replay of
// it reads; a replay naming none reads none, whatever the recording side would give now.
TEST_F(ReplayTest, RunOptionsGoIntoTheHeaderAndComeBackFromTheReplay) {
    std::string path = TempPath("input_options.replay");
    float offered = 0.1f;
    // The lambda refers to the local variable, so it returns whatever the variable holds when it
    // is asked, not the value at registration.
    InputSystem::SetRecordedOptionsProvider([&] { return std::map<std::string, float>{{"coyoteTime", offered}}; });
    EXPECT_FALSE(InputSystem::RunOption("coyoteTime").has_value()) << "a live run fixes nothing";
    ASSERT_TRUE(InputSystem::StartRecording(path));
    EXPECT_EQ(InputSystem::RunOption("coyoteTime"), 0.1f);
    offered = 0.05f;  // a change during the recording is not what the run is played with
    InputSystem::Update();
    EXPECT_EQ(InputSystem::RunOption("coyoteTime"), 0.1f);
    ASSERT_TRUE(InputSystem::StopRecording());
    // Removed before the replay so that the 0.1 read below can come from the file alone, and
    // because the lambda refers to a local that ends with this test.
    InputSystem::SetRecordedOptionsProvider({});

    fl::InputReplay file = fl::InputReplay::Load(path);
    EXPECT_EQ(file.options, (std::map<std::string, float>{{"coyoteTime", 0.1f}}));
    ASSERT_TRUE(InputSystem::StartReplay(path));
    EXPECT_EQ(InputSystem::RunOption("coyoteTime"), 0.1f);
    // An option the file does not name gives no value, which callers can tell apart from an option
    // recorded as 0.
    EXPECT_FALSE(InputSystem::RunOption("jumpBuffer").has_value());
    InputSystem::StopReplay();
    std::remove(path.c_str());

    // Formatting and parsing again must lose no option.
    auto round = fl::InputReplay::Parse(file.Format(), "again.replay");
    EXPECT_EQ(round.options, file.options);
}

TEST(ReplayFile, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // 1e39 is above the largest float, about 3.4e38, so it is refused as not finite rather than as
    // out of range. A second dt for frame 4 is refused since a frame has one time, whereas control
    // changes may share a frame.
    const Case cases[] = {
        {"", "bad.replay: empty replay file"},
        {"0 <Keyboard>/d 1\n", "bad.replay:1: expected the header"},
        {"frostleaf-replay 1\nx <Keyboard>/d 1\n", "bad.replay:2: frame \"x\""},
        {"frostleaf-replay 1\n5 <Keyboard>/d 1\n3 <Keyboard>/d 0\n", "bad.replay:3: frame 3 comes after frame 5"},
        {"frostleaf-replay 1\n0 <Keyboard>/dee 1\n", "bad.replay:2: unknown control \"dee\""},
        {"frostleaf-replay 1\n0 <Joystick>/x 1\n", "bad.replay:2: unknown device layout"},
        {"frostleaf-replay 1\n0 <Keyboard>/ctrl 1\n", "bad.replay:2: \"<Keyboard>/ctrl\" is read from other controls"},
        {"frostleaf-replay 1\n0 <Gamepad>/leftStick 1\n", "bad.replay:2: \"<Gamepad>/leftStick\" takes two values"},
        {"frostleaf-replay 1\n0 <Keyboard>/d one\n", "bad.replay:2: value of \"<Keyboard>/d\" is not a finite number"},
        // Values that parse as floats but no control holds.
        {"frostleaf-replay 1\n0 <Keyboard>/d nan\n", "bad.replay:2: value of \"<Keyboard>/d\" is not a finite number"},
        {"frostleaf-replay 1\n0 <Keyboard>/d 1\n0 <Mouse>/position 3 -inf\n", "bad.replay:3: value of \"<Mouse>/position\" is not a finite"},
        {"frostleaf-replay 1\n0 <Keyboard>/d 1e39\n", "bad.replay:2: value of \"<Keyboard>/d\" is not a finite number"},
        {"frostleaf-replay 1\n0 <Gamepad>/leftStick 0.5 7\n", "bad.replay:2: value of \"<Gamepad>/leftStick\" is out of its range (-1 to 1)"},
        {"frostleaf-replay 1\n0 <Keyboard>/space -2\n", "bad.replay:2: value of \"<Keyboard>/space\" is out of its range (0 to 1)"},
        {"frostleaf-replay 1\n0 <Gamepad>/rightTrigger -0.5\n", "bad.replay:2: value of \"<Gamepad>/rightTrigger\" is out of its range (0 to 1)"},
        {"frostleaf-replay 2\n0 <Pointer>/press 2\n", "bad.replay:2: value of \"<Pointer>/press\" is out of its range (0 to 1)"},
        {"frostleaf-replay 2\n0 <Pointer>/position 240\n", "bad.replay:2: \"<Pointer>/position\" takes two values"},
        {"frostleaf-replay 2\noption coyoteTime\n", "bad.replay:2: expected \"option NAME VALUE\""},
        {"frostleaf-replay 2\n0 <Keyboard>/d 1\noption coyoteTime 0.1\n", "bad.replay:3: options come before the first frame"},
        {"frostleaf-replay 1\nend\n", "bad.replay:2: expected \"end FRAMES\""},
        // The longest run a replay may describe: one frame past it is refused, at the end and in a change.
        {"frostleaf-replay 1\nend 10000001\n", "bad.replay:2: expected \"end FRAMES\" (at most 10000000 frames)"},
        {"frostleaf-replay 1\n10000001 <Keyboard>/d 1\n", "bad.replay:2: frame \"10000001\" is not a whole number of at most"},
        {"frostleaf-replay 1\ndt 0 0.02\n", "bad.replay:2: frame times need the header \"frostleaf-replay 2\""},
        {"frostleaf-replay 2\ndt 0\n", "bad.replay:2: expected \"dt FRAME SECONDS\""},
        {"frostleaf-replay 2\ndt 0 0\n", "bad.replay:2: frame time 0 is not between 0 and 1 second"},
        {"frostleaf-replay 2\ndt 4 0.02\ndt 4 0.03\n", "bad.replay:3: frame time of frame 4 comes after frame 4"},
    };
    // The limit itself is accepted, while the table refuses 10000001; together they pin the
    // boundary.
    EXPECT_EQ(fl::InputReplay::Parse("frostleaf-replay 1\nend 10000000\n", "long.replay").Length(), 10000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            fl::InputReplay::Parse(c.text, "bad.replay");
            // Without this a text that parses would pass unnoticed, since the message is checked
            // in the catch block alone.
            ADD_FAILURE() << "parsed";
        } catch (const fl::LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST_F(ReplayTest, MissingReplayFileIsReportedAndNothingIsPlayed) {
    fl::LogCapture capture;
    // Here the failure comes back as false plus a log entry, not as the LoadError that Parse
    // throws.
    EXPECT_FALSE(InputSystem::StartReplay(TempPath("no_such.replay")));
    EXPECT_FALSE(InputSystem::Replaying());
    EXPECT_TRUE(capture.ContainsSubstring("no_such.replay"));
}

}  // namespace

// The game refuses to start on a replay it cannot read, rather than play on live input.
TEST(ReplayFile, TheGameStopsOnABadReplayNamingFileAndLine) {
    testsupport::TempDir dir;
    const std::string replay = dir / "bad.replay", errors = dir / "stderr.txt";
    std::ofstream(replay) << "frostleaf-replay 1\n0 <Keyboard>/d 1\n5 <Keyboard>/space nan\n";
    const std::string binary = std::string(FROSTLEAF_BINARY_DIR) + "/frostleaf";
    // The frame limit gives the child an end if it should accept the replay, and the data
    // directory keeps its files inside the temporary folder.
    std::vector<std::string> args{binary, "--headless", "--frames", "30", "--replay", replay, "--data-dir", dir / "data"};
    std::vector<char*> argv;
    // posix_spawn wants a null-terminated array of char pointers. These point into args, so args
    // must not change until the child has started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    // The child's standard error goes to a file, where its message can be read once it has exited.
    posix_spawn_file_actions_addopen(&io, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than setting errno, so 0 means the child
    // was started.
    ASSERT_EQ(::posix_spawn(&pid, binary.c_str(), &io, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&io);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // An exit status has meaning only after a normal exit; a child ended by a signal has to fail
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::stringstream text;
    text << std::ifstream(errors).rdbuf();
    // The message must give the full path followed by the line, here 3 for the nan entry.
    EXPECT_THAT(text.str(), HasSubstr(replay + ":3:"));
}
