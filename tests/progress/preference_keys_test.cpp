// Per-level preference keys and reading the handheld progress back into a record.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/preferences.h"
#include "game/progress/level_json.h"
#include "game/progress/preference_keys.h"

using namespace frost;

namespace {

// Returns a copy taken from a local pack, so a test can change its level without affecting
// another. The fruit count of 5 and the three enabled coins are what the stored keys are later set
// against.
LevelMobile Forest() {
    LevelsMobile pack;
    OverwriteFromJsonText(R"({"levelsList": [{"levelSceneName": "Forest", "levelCost": 10, "fruitsCollected": 5,
                             "coinEnabled": [true, true, true]}]})",
                          pack, "pack");
    return pack.LevelsList()[0];
}

}  // namespace

TEST(PreferenceKeys, PerLevelKeysAreTheSceneNameAndASuffix) {
    LevelMobile level = Forest();
    EXPECT_EQ(LevelKeys::Cost(level), "ForestCost");
    EXPECT_EQ(LevelKeys::NoDamadge(level), "ForestNoDamadge");
    EXPECT_EQ(LevelKeys::SecondsSpend(level), "ForestSecondsSpend");
    EXPECT_EQ(LevelKeys::FruitsCollected(level), "ForestFruitsCollected");
    EXPECT_EQ(LevelKeys::Coin(level, 0), "ForestCoin0");
    EXPECT_EQ(LevelKeys::Coin(level, 1), "ForestCoin1");
    // The level has only three coins, yet index 12 gives a key: the number is appended as it is,
    // with no check against the list.
    EXPECT_EQ(LevelKeys::Coin(level, 12), "ForestCoin12");
}

TEST(PreferenceKeys, StoredProgressReadsBackOnlyWhereKeysExist) {
    // The process id keeps test runs at the same time from sharing a file. Removing it first
    // clears what an earlier process with the same id may have left.
    auto file = std::filesystem::temp_directory_path() / ("frostleaf-prefs-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    fl::PreferenceStore store(file.string());
    store.SetInt("ForestCost", 0);
    store.SetInt("ForestNoDamadge", 1);
    store.SetInt("ForestFruitsCollected", 3);  // lower than the record: kept at 5
    store.SetInt("ForestCoin1", 0);            // taken; coins 0 and 2 have no key
    store.SetInt("SwampCost", 0);              // another level's key

    LevelMobile level = Forest();
    LevelKeys::ReadStored(level, store);
    EXPECT_EQ(level.LevelCost(), 0);
    EXPECT_TRUE(level.NoDamadge());
    EXPECT_EQ(level.FruitsCollected(), 5);
    // No key was stored for this one, so the record's own value stays.
    EXPECT_EQ(level.SecondsSpend(), 0);
    // Only coin 1 has a stored 0 and turns false; coins 0 and 2 keep the true they had in the
    // record.
    EXPECT_EQ(level.CoinEnabled(), (std::vector<bool>{true, false, true}));
    std::filesystem::remove(file);
}
