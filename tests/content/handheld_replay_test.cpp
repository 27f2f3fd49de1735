// The shipped binary as a handheld: the replay that taps through the handheld main menu
// and the level pages into the forest wins it on the on-screen controls, and the win is
// paid into the coin balance in the preferences store, a coin for each coin taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "support/temp_dir.h"

namespace {

std::string RunGame(const std::string& args) {
    std::string cmd = std::string(FROSTLEAF_BINARY_DIR) + "/frostleaf " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

TEST(HandheldReplay, TheHandheldMainMenuReplayTapsIntoTheForestAndWinsCoins) {
    testsupport::TempDir dir;
    std::string out = RunGame("--headless --device handheld --frames 2300 --data-dir " + dir.path.string() +
                          " --replay " + fl::Assets::Path("replays/HandheldMenuToForest.replay"));
    fl::Json summary = fl::Json::parse(out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << out;
    EXPECT_EQ(summary["scene"], "Forest");
    EXPECT_EQ(summary["events"]["OnPlayerSpawn"], 1);
    const int coins = summary["events"]["OnCollectCoin"].get<int>();
    EXPECT_GE(coins, 1);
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
    EXPECT_GE(prefs.value("coinsAmount", 0), coins) << "a coin for each coin taken, more for first marks";
}

}  // namespace
