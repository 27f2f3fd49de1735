/*
 * Copies a level's stored preferences into its record, turning integers into flags where the
 * record holds flags.
 */
#include "game/progress/preference_keys.h"

#include "engine/platform/preferences.h"

namespace frost {

void LevelKeys::ReadStored(LevelMobile& level, const fl::PreferenceStore& store) {
    if (store.HasKey(Cost(level))) level.SetLevelCost(store.GetInt(Cost(level)));
    // A stored 0 does not clear the flag; it keeps the record's value.
    if (store.HasKey(NoDamadge(level)) && store.GetInt(NoDamadge(level)) > 0) level.SetNoDamadge(true);
    if (store.HasKey(SecondsSpend(level))) level.SetSecondsSpend(store.GetInt(SecondsSpend(level)));
    if (store.HasKey(FruitsCollected(level))) level.SetFruitsCollected(store.GetInt(FruitsCollected(level)));
    auto& coins = level.CoinEnabled();
    // The record's own list sets which coin keys are asked for: three coins give numbers 0, 1 and
    // 2.
    for (size_t i = 0; i < coins.size(); ++i) {
        std::string key = Coin(level, static_cast<int>(i));
        if (store.HasKey(key)) coins[i] = store.GetInt(key) > 0;
    }
}

}  // namespace frost
