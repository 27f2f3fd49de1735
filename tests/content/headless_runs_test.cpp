// The shipped binary run headless, as a player's machine would run it: the replays that
// start at the main menu win the first level, and a level started by itself records its
// Story win in the progress file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using testsupport::RunGame;

// One presses Enter on the menus' buttons, the other clicks them with the pointer.
TEST(HeadlessRuns, TheMainMenuReplaysPressIntoTheForestAndWinIt) {
    for (const char* replay : {"MenuToForest", "MenuPointerToForest"}) {
        SCOPED_TRACE(replay);
        testsupport::TempDir dir;
        std::string out = RunGame("--headless --frames 2400 --data-dir " + dir.path.string() + " --replay " +
                                  fl::Assets::Path(std::string("replays/") + replay + ".replay"));
        fl::Json summary = fl::Json::parse(out, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << out;
        EXPECT_EQ(summary["scene"], "Forest");
        EXPECT_EQ(summary["events"]["OnPlayerSpawn"], 1);
        EXPECT_EQ(summary["events"]["OnCollectCoin"], 3);
        EXPECT_EQ(summary["events"]["OnPlayerFinish"], 1);
        EXPECT_EQ(summary["log"]["error"], 0);
    }
}

TEST(HeadlessRuns, ALevelStartedByItselfRecordsItsStoryWinForHeroZero) {
    testsupport::TempDir dir;
    std::string data = " --data-dir " + dir.path.string();
    RunGame("--headless --frames 2200 --level Forest --replay " + fl::Assets::Path("replays/Forest.replay") + data);
    fl::Json progress = fl::Json::parse(RunGame("--print-progress" + data), nullptr, false);
    ASSERT_TRUE(progress.is_object());
    const fl::Json& forest = progress["levelsList"][0];
    EXPECT_EQ(forest["levelSceneName"], "Forest");
    EXPECT_GT(forest["levelTimeStoryMode"][0].get<float>(), 10.0f);
    EXPECT_EQ(forest["levelTimeStoryMode"][1].get<float>(), 0.0f);
    EXPECT_GE(forest["fruitsCollected"].get<int>(), 10);
    EXPECT_EQ(progress["openedLevels"], 2);
}

}  // namespace
