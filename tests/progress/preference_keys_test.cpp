// Per-level preference keys and reading the handheld progress back into a record.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/preferences.h"
#include "game/progress/level_json.h"
#include "game/progress/preference_keys.h"
#include "game/progress/preference_merge.h"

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
    EXPECT_EQ(level.SecondsSpend(), 0);
    EXPECT_EQ(level.CoinEnabled(), (std::vector<bool>{true, false, true}));

    // Only a stored value above 0 is the mark: a 0 left in the store earns nothing.
    store.SetInt("ForestNoDamadge", 0);
    LevelMobile unmarked = Forest();
    LevelKeys::ReadStored(unmarked, store);
    EXPECT_FALSE(unmarked.NoDamadge());
    std::filesystem::remove(file);
}

// What a key both handheld games changed since one of them last read the file becomes.
TEST(PreferenceMerge, TheBalanceAddsBothGamesChangesAndRecordsKeepTheBetter) {
    using V = fl::PreferenceValue;
    struct Case {
        const char* key;
        std::optional<V> base, ours, theirs, kept;
    };
    const Case cases[] = {
        // the balance: 10 when both read it; we earned 5, they earned 3 / spent 4 / spent it all
        {"coinsAmount", V(10), V(15), V(13), V(18)},
        {"coinsAmount", V(10), V(15), V(6), V(11)},
        {"coinsAmount", V(10), V(0), V(0), V(0)},  // both spent the same coins: not below 0
        {"coinsAmount", std::nullopt, V(4), V(2), V(6)},  // no balance yet: both earnings
        // records: the better, and a record one side lacks is kept
        {"ForestNoDamadge", std::nullopt, V(1), V(0), V(1)},
        {"ForestFruitsCollected", V(3), V(5), V(9), V(9)},
        {"ForestSecondsSpend", V(50), V(41), V(40), V(40)},
        {"ForestSecondsSpend", std::nullopt, V(0), V(44), V(44)},  // 0 = no time
        {"BogCost", V(25), V(0), V(25), V(0)},
        {"BogCoin12", std::nullopt, V(1), V(0), V(0)},
        {"BogCoin12", V(1), std::nullopt, V(0), V(0)},
        // other settings: the saving game's
        {"ambVol", V(1.0f), V(0.5f), V(0.25f), V(0.5f)},
        {"joystickEnabled", V(0), V(1), V(2), V(1)},
        {"BogCoinage", V(1), V(2), V(0), V(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto ptr = [](const std::optional<V>& v) { return v ? &*v : nullptr; };
        EXPECT_EQ(MergeStoredPreference(c.key, ptr(c.base), ptr(c.ours), ptr(c.theirs)), c.kept);
    }
}
