// Keys of the preferences store: the game-wide settings and the handheld per-level
// progress, which is the level's scene name followed directly by a suffix.
#pragma once

#include <string>

#include "game/progress/level.h"

namespace fl {
class PreferenceStore;
}

namespace frost {

namespace PrefKeys {
inline constexpr const char* coinsAmount = "coinsAmount";          // int, absent = 0
inline constexpr const char* adsDisabled = "adsDisabled";          // int, > 0 = no ads
inline constexpr const char* ambVol = "ambVol";                    // float, absent = 1.0
inline constexpr const char* fxVol = "fxVol";                      // float, absent = 1.0
inline constexpr const char* joystickEnabled = "joystickEnabled";  // int, > 0 = on-screen stick
inline constexpr const char* coyoteTime = "coyoteTime";            // float seconds, absent = 0 (off)
inline constexpr const char* jumpBuffer = "jumpBuffer";            // float seconds, absent = 0 (off)
inline constexpr const char* gameSpeed = "gameSpeed";              // float 0.5..1, absent = 1
inline constexpr const char* screenShake = "screenShake";          // int, absent = 1 (on), 0 = off
inline constexpr const char* ghostRun = "ghostRun";                // int, absent = 1 (on), 0 = off
}  // namespace PrefKeys

class LevelKeys {
public:
    static std::string Cost(const Level& level) { return level.LevelSceneName() + "Cost"; }
    static std::string NoDamadge(const Level& level) { return level.LevelSceneName() + "NoDamadge"; }
    static std::string SecondsSpend(const Level& level) { return level.LevelSceneName() + "SecondsSpend"; }
    static std::string FruitsCollected(const Level& level) { return level.LevelSceneName() + "FruitsCollected"; }
    // Coin numbers count from 0, in decimal without leading zeros.
    static std::string Coin(const Level& level, int coinNumber) {
        return level.LevelSceneName() + "Coin" + std::to_string(coinNumber);
    }

    // Reads a level's stored progress back into its record; each key only when it exists,
    // so an absent key leaves the authored value.
    static void ReadStored(LevelMobile& level, const fl::PreferenceStore& store);
};

}  // namespace frost
