// The desktop progress file on disk: first start, save and load, reset, damaged files,
// and the command-line tools.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_file.h"
#include "game/progress/level_json.h"
#include "game/progress/progress_commands.h"
#include "game/progress/progress_store.h"
#include "game/progress/string_stream.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

using namespace frost;
namespace fs = std::filesystem;

namespace {

// Each test gets a temp folder of its own, with the progress file's path worked out from it and a
// small starting state of two levels. A test builds one or more ProgressStore objects over that
// path, changes the live record through the shared pointer it handed to the store, and then loads,
// saves or clears. Results are checked on both sides: the live record in memory, and the file as
// raw bytes or as decoded text. The command tests run on the same folder but see it only through
// LaunchOptions. The before-rename hook is shared by the whole process, so it has to be cleared
// again after a test that sets it.
class ProgressFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a path
        // built from an empty folder name.
        ASSERT_FALSE(temp.path.empty());
        dir = temp.path.string();
        path = ProgressStore::FilePath(dir);
        start = StartingState();
    }
    // Runs even when an ASSERT ends a test early; a hook left behind would make saves in later
    // tests fail.
    void TearDown() override { fl::AtomicFile::SetBeforeRenameHook({}); }

    // Only the fields named in this text are set; the others, openedLevels among them, keep what a
    // new LevelsPC holds.
    static LevelsPC StartingState() {
        LevelsPC levels;
        OverwriteFromJsonText(R"({"levelsList": [
            {"levelName": "One", "levelSceneName": "Forest", "fruitsMax": 10, "levelTimeStoryMode": [0, 0, 0]},
            {"levelName": "Two", "levelSceneName": "Swamp", "fruitsMax": 12, "levelTimeStoryMode": [0, 0, 0]}],
            "startHealthArcade": 3, "fruitsToContinueArcade": 20})",
                              levels, "start");
        return levels;
    }

    // Progress a player could have made.
    static void Play(LevelsPC& levels) {
        levels.SetOpenedLevels(2);
        levels.LevelsList()[0].SetFruitsCollected(10);
        levels.LevelsList()[0].SetNoDamadge(true);
        // 31.75 and 512.125 are exact in binary, so a trip through text can be compared with ==
        // and needs no tolerance.
        levels.LevelsList()[0].LevelTimeStoryMode()[1] = 31.75f;
        levels.SetTimeRecordArcadeMode(512.125f);
        levels.SetCurrentLevelDescentMode(1);
    }

    // Writes the bytes as they are, without encoding, so that a test can plant damage. Opening
    // truncates an older file, and the stream closes on return, so the bytes are there for the
    // next read.
    void WriteBytes(const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    std::string ReadBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads through the same decoder the print and reset tests rely on. The check is EXPECT
    // because ASSERT cannot be used in a function that returns a value; after a failure the test
    // goes on with whatever text came back.
    std::string FileText() {
        std::string text, error;
        EXPECT_EQ(ReadProgressText(path, text, error), PROGRESSREAD::OK) << error;
        return text;
    }

    testsupport::TempDir temp;  // removed after each test
    std::string dir, path;
    LevelsPC start;
};

}  // namespace

TEST_F(ProgressFileTest, FileLiesDirectlyInTheDataFolder) {
    EXPECT_EQ(ProgressStore::FilePath("/home/p/.local/share/frostleaf"), "/home/p/.local/share/frostleaf/progress.sav0");
}

TEST_F(ProgressFileTest, FirstStartCreatesTheFileFromTheStartingState) {
    auto live = std::make_shared<LevelsPC>(start);
    // The live record is moved away from the start first. Otherwise its equality with the start
    // after loading would also hold if loading had done nothing to it.
    Play(*live);
    ProgressStore store(live, start, path);
    ASSERT_FALSE(fs::exists(path));

    EXPECT_TRUE(store.LoadProgress());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(*live, start);
    EXPECT_EQ(FileText(), ToJsonText(start));
}

TEST_F(ProgressFileTest, SavedProgressLoadsIntoANewRun) {
    auto live = std::make_shared<LevelsPC>(start);
    ProgressStore first(live, start, path);
    ASSERT_TRUE(first.LoadProgress());
    Play(*live);
    ASSERT_TRUE(first.SaveProgress());

    // The second store has a live record of its own and shares only the path with the first, so
    // the win can reach it only through the file.
    auto nextRun = std::make_shared<LevelsPC>(start);
    ProgressStore second(nextRun, start, path);
    EXPECT_TRUE(second.LoadProgress());
    EXPECT_EQ(*nextRun, *live);
    EXPECT_EQ(nextRun->LevelsList()[0].LevelTimeStoryMode()[1], 31.75f);
}

TEST_F(ProgressFileTest, ClearRestoresTheStartingStateEvenWhenSharingItsAsset) {
    // Both menu fields naming one asset: the reset must still use the untouched start.
    auto shared = std::make_shared<LevelsPC>(start);
    // The same object is passed as live record and as start, and Play changes it afterwards. The
    // store therefore needs its own copy of the start from construction; a mere reference would
    // make the reset restore the played state.
    ProgressStore store(shared, *shared, path);
    Play(*shared);
    ASSERT_TRUE(store.SaveProgress());

    EXPECT_TRUE(store.ClearProgress());
    EXPECT_EQ(*shared, start);
    EXPECT_EQ(FileText(), ToJsonText(start));
}

TEST_F(ProgressFileTest, DamagedFilesAreRefusedAndKeptAside) {
    std::string good = frost::StringStream::Encode(ToJsonText(start));
    // The garbage literal is split after \x7F because a hex escape would otherwise swallow the E
    // that follows. The oversized text is valid JSON, two braces and then spaces, two bytes over
    // the limit before encoding, so its size is the only ground for refusing it.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated stream", good.substr(0, good.size() / 2)},
        {"garbage", std::string("\x7F" "ELF\x02\x01\x01 not progress at all", 27)},
        {"empty file", ""},
        {"stream of broken JSON", frost::StringStream::Encode("{\"openedLevels\": ")},
        {"stream of JSON with a wrong kind", frost::StringStream::Encode("{\"openedLevels\": \"two\"}")},
        // Refused before the text is parsed (or, oversized, even read).
        {"stream of deeply nested JSON",
         frost::StringStream::Encode("{\"openedLevels\": " + testsupport::DeeplyNestedJson() + "}")},
        {"oversized stream", frost::StringStream::Encode("{}" + std::string(fl::DataFile::kMaxProgressBytes, ' '))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its file under this name. If it stayed, this case's file would be
        // set aside under a numbered name and the checks below would read the wrong one.
        fs::remove(path + ".corrupt");
        WriteBytes(c.bytes);
        auto live = std::make_shared<LevelsPC>(start);
        Play(*live);
        // Taken after Play, so a refused file that had overwritten even part of the live record,
        // or reset it to the start, would show up as a difference.
        LevelsPC before = *live;
        ProgressStore store(live, start, path);

        fl::LogCapture log;
        EXPECT_FALSE(store.LoadProgress());
        EXPECT_EQ(*live, before);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(ReadBytes(path + ".corrupt"), c.bytes);
        EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 1);
        EXPECT_TRUE(log.ContainsSubstring("kept as " + path + ".corrupt"));

        // The player's file is safe: saving now writes a new file beside it.
        EXPECT_TRUE(store.SaveProgress());
        EXPECT_EQ(ReadBytes(path + ".corrupt"), c.bytes);
    }
}

TEST_F(ProgressFileTest, LiveProgressOutlivesASetAsideFileAndLaterOnesAreNumbered) {
    auto live = std::make_shared<LevelsPC>(start);
    Play(*live);
    LevelsPC played = *live;
    ProgressStore store(live, start, path);
    WriteBytes("first damaged file");
    fl::LogCapture log;
    EXPECT_FALSE(store.LoadProgress());

    // The level selection loads again each time it is shown: no file now, but no first start.
    EXPECT_TRUE(store.LoadProgress());
    EXPECT_EQ(*live, played);
    // A missing file normally makes loading write the starting state. After a file was set aside
    // in the same run, loading succeeds without creating one, and the played progress reaches the
    // disk only with the next save.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(store.SaveProgress());
    EXPECT_EQ(FileText(), ToJsonText(played));

    WriteBytes("second damaged file");
    // The plain .corrupt name is still taken by the first file, so the second goes to .corrupt.2
    // and the first keeps its bytes.
    EXPECT_FALSE(store.LoadProgress());
    EXPECT_EQ(ReadBytes(path + ".corrupt"), "first damaged file");
    EXPECT_EQ(ReadBytes(path + ".corrupt.2"), "second damaged file");
    EXPECT_TRUE(log.ContainsSubstring("kept as " + path + ".corrupt.2"));
    EXPECT_EQ(*live, played);
}

TEST_F(ProgressFileTest, GameModesOfAnotherLengthArePaddedOrCutWithAWarning) {
    struct Case {
        const char* json;
        std::array<bool, 3> expected;
    } cases[] = {
        // The live progress opened Descent: a file of two entries keeps it open.
        {R"({"openedLevels": 2, "gameModesOpened": [false, true]})", {false, true, true}},
        {R"({"openedLevels": 2, "gameModesOpened": [true, true, true, true]})", {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        WriteBytes(frost::StringStream::Encode(c.json));
        auto live = std::make_shared<LevelsPC>(start);
        // The third flag is true only here, not in the two-entry file, so the expected true in
        // that place must come from the live record; padding with false would give {false, true,
        // false}. In the other case the fourth entry is dropped and the first three replace all
        // the live flags.
        live->GameModesOpened() = {false, false, true};
        ProgressStore store(live, start, path);
        fl::LogCapture log;
        EXPECT_TRUE(store.LoadProgress());
        EXPECT_EQ(live->GameModesOpened(), c.expected);
        EXPECT_EQ(live->OpenedLevels(), 2) << "the rest of the file is read";
        EXPECT_TRUE(fs::exists(path)) << "not set aside";
        EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 1);
        EXPECT_TRUE(log.ContainsSubstring("gameModesOpened"));
    }
}

// Something in the file's place that cannot be opened (as a file a user may not read would
// be) is neither set aside nor written over by the next save: the player's progress may be in
// it. A socket, unlike a folder, is a thing a save's rename would replace.
TEST_F(ProgressFileTest, AFileThatCannotBeOpenedIsLeftInPlace) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> stillThere;
    } cases[] = {{"folder", [](const std::string& p) { fs::create_directory(p); },
                  [](const std::string& p) { return fs::is_directory(p); }},
                 {"socket",
                  [](const std::string& p) {
                      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                      // A failed ASSERT in here leaves only this lambda, not the test; the
                      // stillThere check further down would then fail as well.
                      ASSERT_GE(fd, 0);
                      sockaddr_un addr{};
                      addr.sun_family = AF_UNIX;
                      // sun_path is a short fixed array. The strict comparison leaves room for the
                      // closing zero, which the zeroed addr already supplies.
                      ASSERT_LT(p.size(), sizeof(addr.sun_path));
                      std::copy(p.begin(), p.end(), addr.sun_path);
                      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
                      ::close(fd);  // the node stays
                  },
                  [](const std::string& p) { return fs::is_socket(p); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves a folder at this path, and bind fails when the name already
        // exists.
        fs::remove_all(path);
        c.make(path);
        auto live = std::make_shared<LevelsPC>(start);
        ProgressStore store(live, start, path);
        fl::LogCapture log;
        EXPECT_FALSE(store.LoadProgress());
        EXPECT_TRUE(log.ContainsSubstring("cannot be opened"));
        Play(*live);
        // The refusal to load has to carry over to saving. For the socket a rename would succeed,
        // so nothing in the file system itself would stop the save.
        EXPECT_FALSE(store.SaveProgress());
        EXPECT_TRUE(c.stillThere(path));
        EXPECT_FALSE(fs::exists(path + ".corrupt"));
    }
}

TEST_F(ProgressFileTest, AnInterruptedSaveLeavesTheOldFileWhole) {
    auto live = std::make_shared<LevelsPC>(start);
    ProgressStore store(live, start, path);
    ASSERT_TRUE(store.SaveProgress());
    std::string before = ReadBytes(path);

    // Returning false stops the write after the temporary file is made and before it takes the
    // real name, which is the moment a crash would leave the old file in place.
    fl::AtomicFile::SetBeforeRenameHook([](const std::string&) { return false; });
    Play(*live);
    fl::LogCapture log;
    EXPECT_FALSE(store.SaveProgress());
    EXPECT_EQ(ReadBytes(path), before);
    // A reset that could not write must not read the old file back as the new state.
    EXPECT_FALSE(store.ClearProgress());
    // Play set 2, and a reset that reports failure must leave it.
    EXPECT_EQ(live->OpenedLevels(), 2);
}

// Two games on one data folder, each loading before the other saves, winning different
// levels (and one level both): the file ends with both wins and the better of each record.
// Each round runs the two games as processes of their own; in the later rounds they save
// at the same moment.
TEST_F(ProgressFileTest, TwoRunningGamesKeepEachOthersWins) {
    // hero is the index into the level's story times. An arcadeRecord of 0 means this win brings
    // no record.
    struct Win {
        int level;
        int hero;
        float time;
        int fruits;
        float arcadeRecord;
    };
    const Win winA{0, 0, 30.5f, 10, 0}, winB{1, 1, 40.25f, 12, 500.5f};
    const Win alsoB{0, 0, 45.0f, 8, 0};  // B also won the first level, slower and with fewer fruits
    // Runs in a child process, where a failed gtest check would not reach the parent, so the
    // outcome is the exit code: 0 for success, 10 for loading, 11 for the pipes, 12 for saving.
    auto play = [&](const std::vector<Win>& wins, int ready, int go) -> int {
        auto live = std::make_shared<LevelsPC>(start);
        ProgressStore store(live, start, path);
        if (!store.LoadProgress()) return 10;
        char c = 'r';
        // Reports that loading is done, then blocks until the parent sends a byte. This is what
        // guarantees that both games hold the old state before either saves.
        if (::write(ready, &c, 1) != 1 || ::read(go, &c, 1) != 1) return 11;
        for (const Win& w : wins) {
            LevelPC& level = live->LevelsList()[w.level];
            level.SetFruitsCollected(w.fruits);
            float& best = level.LevelTimeStoryMode()[w.hero];
            // 0 stands for no time yet, so it must not count as the fastest.
            if (best == 0 || w.time < best) best = w.time;
            // Winning the level at index w.level opens the one after it, and the count is one more
            // than that index: winning index 1 gives 3, the value expected at the end.
            live->SetOpenedLevels(std::max(live->OpenedLevels(), w.level + 2));
            if (w.arcadeRecord > 0) live->SetTimeRecordArcadeMode(w.arcadeRecord);
        }
        return store.SaveProgress() ? 0 : 12;
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        fs::remove(path);
        int ready[2], goA[2], goB[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(goA), 0);
        ASSERT_EQ(::pipe(goB), 0);
        auto spawn = [&](const std::vector<Win>& wins, int go) {
            pid_t pid = ::fork();
            // _exit skips destructors and exit handlers, so the child neither removes the temp
            // folder the parent still uses nor runs on into the rest of the tests.
            if (pid == 0) ::_exit(play(wins, ready[1], go));
            return pid;
        };
        const pid_t a = spawn({winA}, goA[0]);
        const pid_t b = spawn({winB, alsoB}, goB[0]);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ASSERT_EQ(::read(ready[0], &c, 1), 1);  // both have loaded
        int status = 0;
        // In rounds 0 and 1 game A has saved and ended before B is told to go, which tests the
        // merge in a fixed order. From round 2 on both are released before either is waited for,
        // so their saves can overlap. Either way A is waited for exactly once.
        const bool together = round >= 2;
        ASSERT_EQ(::write(goA[1], "g", 1), 1);
        if (!together) {
            ASSERT_EQ(::waitpid(a, &status, 0), a);
        }
        ASSERT_EQ(::write(goB[1], "g", 1), 1);
        if (together) {
            ASSERT_EQ(::waitpid(a, &status, 0), a);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(::waitpid(b, &status, 0), b);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The parent keeps both ends of all three pipes, so without this each round would leak six
        // descriptors.
        for (int fd : {ready[0], ready[1], goA[0], goA[1], goB[0], goB[1]}) ::close(fd);

        LevelsPC after = start;
        OverwriteFromJsonText(FileText(), after, path);
        // A brought 30.5 and 10 fruits, B 45.0 and 8 for the same level. B saves last in the first
        // two rounds, so a plain overwrite would leave its worse values here.
        EXPECT_EQ(after.LevelsList()[0].LevelTimeStoryMode()[0], winA.time) << "the faster time of both";
        EXPECT_EQ(after.LevelsList()[0].FruitsCollected(), winA.fruits) << "the more fruits of both";
        EXPECT_EQ(after.LevelsList()[1].LevelTimeStoryMode()[1], winB.time);
        EXPECT_EQ(after.LevelsList()[1].FruitsCollected(), winB.fruits);
        EXPECT_EQ(after.OpenedLevels(), 3);
        EXPECT_EQ(after.TimeRecordArcadeMode(), winB.arcadeRecord);
    }
}

TEST_F(ProgressFileTest, PrintCommandShowsTheTextOrExplainsWhy) {
    fl::LaunchOptions options;
    options.dataDir = dir;
    std::ostringstream out, err;
    // A fresh install has nothing saved, which is no fault.
    EXPECT_EQ(PrintProgressCommand(options, out, err), 0);
    EXPECT_NE(out.str().find("No progress saved yet (" + path), std::string::npos) << out.str();
    EXPECT_TRUE(err.str().empty());
    out.str("");

    WriteBytes("garbage");
    // Both streams are reused through the test, so the one under check is emptied first to keep an
    // earlier message from satisfying it.
    err.str("");
    EXPECT_EQ(PrintProgressCommand(options, out, err), 1);
    EXPECT_NE(err.str().find("not a progress file"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(ReadBytes(path), "garbage");  // printing never moves the file

    // A whole stream around text the game would not take: refused as the game refuses it.
    const std::string json = ToJsonText(start);
    for (const std::string& text : {json.substr(0, json.size() / 2), std::string("{\"openedLevels\": \"two\"}")}) {
        WriteBytes(frost::StringStream::Encode(text));
        err.str("");
        EXPECT_EQ(PrintProgressCommand(options, out, err), 1);
        EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
    // err was emptied at the start of each pass, so it holds only the message for the last text,
    // the one whose openedLevels is a string.
    EXPECT_NE(err.str().find("openedLevels"), std::string::npos) << "names the field: " << err.str();

    WriteBytes(frost::StringStream::Encode(ToJsonText(start)));
    EXPECT_EQ(PrintProgressCommand(options, out, err), 0);
    EXPECT_EQ(out.str(), ToJsonText(start) + "\n");
}

// Every file of the data folder checked the way the game reads it; nothing is moved.
TEST_F(ProgressFileTest, CheckDataNamesEachFaultyFileAndExitsOne) {
    fl::LaunchOptions options;
    options.dataDir = dir;
    std::ostringstream out, err;
    // Creates missing parent folders, which the ghosts entries need. The unnamed stream closes at
    // the end of its statement, so the file is complete before a check reads it.
    auto write = [&](const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(dir + "/" + name).parent_path());
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    };
    WriteBytes(frost::StringStream::Encode(ToJsonText(start)));
    write("preferences.json", R"({"fxVol": 0.5})");
    write("controls.json", R"({"keyboard": {}})");
    write("ghosts/Forest-0.ghost", "frostleaf-ghost 1\nhero 0\ntime 3\n-\n");
    write("preferences.json.corrupt", "old");
    ASSERT_EQ(CheckDataCommand(options, out, err), 0) << out.str() << err.str();
    // The four are the progress file, the preferences, the controls and one ghost. The .corrupt
    // file is listed but not counted.
    EXPECT_NE(out.str().find("4 files checked"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("set aside  preferences.json.corrupt"), std::string::npos) << out.str();

    write("controls.json", "{\"keyboard\": " + testsupport::DeeplyNestedJson() + "}");
    write("ghosts/Swamp-1.ghost", "frostleaf-ghost 1\n1 2 3\n");
    // Now three of the files are bad and the added ghost makes five in all: the controls nest too
    // deeply, the new ghost lacks its header lines, and the progress text breaks off. The
    // preferences and the first ghost must still be reported as ok.
    WriteBytes(frost::StringStream::Encode("{\"openedLevels\": "));
    out.str("");
    EXPECT_EQ(CheckDataCommand(options, out, err), 1);
    const std::string report = out.str();
    for (const char* line : {"FAULT      controls.json: ", "FAULT      ghosts/Swamp-1.ghost: ", "FAULT      progress.sav0: ",
                             "ok         preferences.json", "ok         ghosts/Forest-0.ghost", "5 files checked",
                             "3 faults"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_TRUE(fs::exists(dir + "/controls.json")) << "checking moves nothing";
}

TEST_F(ProgressFileTest, ResetCommandWritesTheShippedStartingState) {
    fl::LaunchOptions options;
    // Here the folder is given through the data-dir option instead of the dataDir field, and it
    // has not been created, so the command has to make it before writing.
    options.extra["data-dir"] = dir + "/fresh";
    std::ostringstream out, err;
    ASSERT_EQ(ResetProgressCommand(options, out, err), 0) << err.str();

    std::string text, error;
    ASSERT_EQ(ReadProgressText(dir + "/fresh/progress.sav0", text, error), PROGRESSREAD::OK) << error;
    // Compared with the asset the game ships, not with the fixture's two-level start, which this
    // command never sees.
    EXPECT_EQ(text, ToJsonText(*fl::AssetLoader<LevelsPC>::Load(kStartingLevelsPC)));
}
