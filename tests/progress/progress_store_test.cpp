// The desktop progress file on disk: first start, save and load, reset, damaged files,
// and the command-line tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "game/progress/level_json.h"
#include "game/progress/progress_commands.h"
#include "game/progress/progress_store.h"
#include "game/progress/string_stream.h"
#include "support/temp_dir.h"

using namespace frost;
namespace fs = std::filesystem;

namespace {

class ProgressFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path.empty());
        dir = temp.path.string();
        path = ProgressStore::FilePath(dir);
        start = StartingState();
    }
    void TearDown() override { fl::AtomicFile::SetBeforeRenameHook({}); }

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
        levels.LevelsList()[0].LevelTimeStoryMode()[1] = 31.75f;
        levels.SetTimeRecordArcadeMode(512.125f);
        levels.SetCurrentLevelDescentMode(1);
    }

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

    auto nextRun = std::make_shared<LevelsPC>(start);
    ProgressStore second(nextRun, start, path);
    EXPECT_TRUE(second.LoadProgress());
    EXPECT_EQ(*nextRun, *live);
    EXPECT_EQ(nextRun->LevelsList()[0].LevelTimeStoryMode()[1], 31.75f);
}

TEST_F(ProgressFileTest, ClearRestoresTheStartingStateEvenWhenSharingItsAsset) {
    // Both menu fields naming one asset: the reset must still use the untouched start.
    auto shared = std::make_shared<LevelsPC>(start);
    ProgressStore store(shared, *shared, path);
    Play(*shared);
    ASSERT_TRUE(store.SaveProgress());

    EXPECT_TRUE(store.ClearProgress());
    EXPECT_EQ(*shared, start);
    EXPECT_EQ(FileText(), ToJsonText(start));
}

TEST_F(ProgressFileTest, DamagedFilesAreRefusedAndKeptAside) {
    std::string good = frost::StringStream::Encode(ToJsonText(start));
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated stream", good.substr(0, good.size() / 2)},
        {"garbage", std::string("\x7F" "ELF\x02\x01\x01 not progress at all", 27)},
        {"empty file", ""},
        {"stream of broken JSON", frost::StringStream::Encode("{\"openedLevels\": ")},
        {"stream of JSON with a wrong kind", frost::StringStream::Encode("{\"openedLevels\": \"two\"}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path + ".corrupt");
        WriteBytes(c.bytes);
        auto live = std::make_shared<LevelsPC>(start);
        Play(*live);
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
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(store.SaveProgress());
    EXPECT_EQ(FileText(), ToJsonText(played));

    WriteBytes("second damaged file");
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
        {R"({"openedLevels": 2, "gameModesOpened": [false, true]})", {false, true, false}},
        {R"({"openedLevels": 2, "gameModesOpened": [true, true, true, true]})", {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        WriteBytes(frost::StringStream::Encode(c.json));
        auto live = std::make_shared<LevelsPC>(start);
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

TEST_F(ProgressFileTest, AFileThatCannotBeOpenedIsLeftInPlace) {
    fs::create_directory(path);  // a folder where the file should be
    auto live = std::make_shared<LevelsPC>(start);
    ProgressStore store(live, start, path);
    fl::LogCapture log;
    EXPECT_FALSE(store.LoadProgress());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
    EXPECT_TRUE(log.ContainsSubstring("cannot be opened"));
}

TEST_F(ProgressFileTest, AnInterruptedSaveLeavesTheOldFileWhole) {
    auto live = std::make_shared<LevelsPC>(start);
    ProgressStore store(live, start, path);
    ASSERT_TRUE(store.SaveProgress());
    std::string before = ReadBytes(path);

    fl::AtomicFile::SetBeforeRenameHook([](const std::string&) { return false; });
    Play(*live);
    fl::LogCapture log;
    EXPECT_FALSE(store.SaveProgress());
    EXPECT_EQ(ReadBytes(path), before);
    // A reset that could not write must not read the old file back as the new state.
    EXPECT_FALSE(store.ClearProgress());
    EXPECT_EQ(live->OpenedLevels(), 2);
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
    err.str("");
    EXPECT_EQ(PrintProgressCommand(options, out, err), 1);
    EXPECT_NE(err.str().find("not a progress file"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(ReadBytes(path), "garbage");  // printing never moves the file

    WriteBytes(frost::StringStream::Encode(ToJsonText(start)));
    EXPECT_EQ(PrintProgressCommand(options, out, err), 0);
    EXPECT_EQ(out.str(), ToJsonText(start) + "\n");
}

TEST_F(ProgressFileTest, ResetCommandWritesTheShippedStartingState) {
    fl::LaunchOptions options;
    options.extra["data-dir"] = dir + "/fresh";
    std::ostringstream out, err;
    ASSERT_EQ(ResetProgressCommand(options, out, err), 0) << err.str();

    std::string text, error;
    ASSERT_EQ(ReadProgressText(dir + "/fresh/progress.sav0", text, error), PROGRESSREAD::OK) << error;
    EXPECT_EQ(text, ToJsonText(*fl::AssetLoader<LevelsPC>::Load(kStartingLevelsPC)));
}
