// The shipped binary as a handheld: the replay that taps through the handheld main menu
// and the level pages into the forest wins it on the on-screen controls with all three
// coins, and the win is paid into the coin balance in the preferences store, a coin for
// each coin taken. The same presses on the pad and on the keyboard make the same run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using testsupport::RunGame;

TEST(HandheldReplay, TheHandheldMainMenuReplayTapsIntoTheForestAndWinsCoins) {
    testsupport::TempDir dir;
    std::string out = RunGame("--headless --device handheld --frames 2300 --data-dir " + dir.path.string() +
                          " --replay " + fl::Assets::Path("replays/HandheldMenuToForest.replay"));
    fl::Json summary = fl::Json::parse(out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << out;
    EXPECT_EQ(summary["scene"], "Forest");
    EXPECT_EQ(summary["events"]["OnPlayerSpawn"], 1);
    const int coins = summary["events"]["OnCollectCoin"].get<int>();
    EXPECT_EQ(coins, 3);
    EXPECT_EQ(summary["events"]["OnPlayerDead"], 0);
    EXPECT_EQ(summary["events"]["OnPlayerFinish"], 1) << "the handheld finish is open from the start";
    EXPECT_EQ(summary["log"]["error"], 0);

    std::ifstream in(dir.path / "preferences.json");
    fl::Json prefs = fl::Json::parse(in, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << "the win stores the handheld progress";
    int stored = 0;
    for (const char* key : {"ForestCoin0", "ForestCoin1", "ForestCoin2"})
        if (prefs.contains(key)) {
            EXPECT_EQ(prefs[key], 0) << key;
            ++stored;
        }
    EXPECT_EQ(stored, coins) << "each coin taken is stored as taken";
    // The exact balance: a win paid twice, or a mark paid without being stored, shows here.
    int marks = 0;
    for (const char* key : {"ForestNoDamadge", "ForestSecondsSpend", "ForestFruitsCollected"})
        marks += prefs.value(key, 0) > 0 ? 1 : 0;
    EXPECT_EQ(marks, 1) << "this run earns the time mark only";
    EXPECT_EQ(prefs.value("coinsAmount", 0), coins + marks) << "a coin for each coin taken and for each first mark";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The handheld replay presses the main-menu replay's keys on the pad in the same frames
// (after taps instead of enter on the menus, which reach the forest in the same frame), so
// any difference in the hero's route is the device's: keys and pad buttons must drive the
// hero alike, also when walk and jump come in one frame.
TEST(HandheldReplay, PadPressesRunTheForestFrameForFrameLikeTheKeyboard) {
    testsupport::TempDir dir;
    const auto desktop = dir.path / "desktop.trace", handheld = dir.path / "handheld.trace";
    std::filesystem::create_directories(dir.path / "d");
    std::filesystem::create_directories(dir.path / "h");
    RunGame("--headless --frames 2300 --data-dir " + (dir.path / "d").string() + " --replay " +
            fl::Assets::Path("replays/MenuToForest.replay") + " --trace-hero " + desktop.string());
    RunGame("--headless --device handheld --frames 2300 --data-dir " + (dir.path / "h").string() + " --replay " +
            fl::Assets::Path("replays/HandheldMenuToForest.replay") + " --trace-hero " + handheld.string());
    const std::string a = ReadFile(desktop), b = ReadFile(handheld);
    ASSERT_GT(a.size(), 1000u) << "the desktop run traces its hero";
    std::istringstream da(a), db(b);
    std::string la, lb;
    int line = 0;
    while (std::getline(da, la)) {
        ++line;
        ASSERT_TRUE(std::getline(db, lb)) << "the handheld trace ends at line " << line;
        ASSERT_EQ(la, lb) << "the runs part at line " << line;
    }
    EXPECT_FALSE(std::getline(db, lb)) << "the handheld trace goes on after the desktop one";
}

}  // namespace
