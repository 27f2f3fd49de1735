// The level catalogue: level records and the two data assets that hold them.
// The records double as the player's progress; menus share and change them in place.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/registry.h"

namespace frost {

struct LevelFields;  // the JSON reader and writer visit the fields directly

class Level {
public:
    bool UnderConstructon() const { return underConstructon; }
    void SetUnderConstructon(bool value) { underConstructon = value; }
    const std::string& LevelName() const { return levelName; }
    const std::string& LevelSceneName() const { return levelSceneName; }
    int FruitsMax() const { return fruitsMax; }
    int FruitsCollected() const { return fruitsCollected; }
    // A best count: never decreases.
    void SetFruitsCollected(int value) {
        if (value > fruitsCollected) fruitsCollected = value;
    }
    bool NoDamadge() const { return noDamadge; }
    // The mark is never taken away by the property.
    void SetNoDamadge(bool value) {
        if (value) noDamadge = true;
    }

    bool operator==(const Level&) const = default;

protected:
    friend struct LevelFields;
    bool underConstructon = false;
    std::string levelName;
    std::string levelSceneName;
    int fruitsMax = 50;
    int fruitsCollected = 0;
    bool noDamadge = false;
};

class LevelPC : public Level {
public:
    // Best Story time per hero number, seconds; 0 = no time yet.
    const std::vector<float>& LevelTimeStoryMode() const { return levelTimeStoryMode; }
    std::vector<float>& LevelTimeStoryMode() { return levelTimeStoryMode; }
    void SetLevelTimeStoryMode(std::vector<float> value) { levelTimeStoryMode = std::move(value); }

    bool operator==(const LevelPC&) const = default;

private:
    friend struct LevelFields;
    std::vector<float> levelTimeStoryMode;
};

class LevelMobile : public Level {
public:
    int LevelCost() const { return levelCost; }
    void SetLevelCost(int value) { levelCost = value; }
    int SecondsRecord() const { return secondsRecord; }
    // The time mark: some seconds counted, and no more than the limit. The win popup, its
    // coin and the level button all ask this, so no coin is paid for a mark never shown.
    bool TimeMarkFor(int seconds) const { return seconds > 0 && seconds <= secondsRecord; }
    int SecondsSpend() const { return secondsSpend; }
    void SetSecondsSpend(int value) { secondsSpend = value; }
    // One flag per coin number; true = the coin is still to be taken.
    const std::vector<bool>& CoinEnabled() const { return coinEnabled; }
    std::vector<bool>& CoinEnabled() { return coinEnabled; }
    void SetCoinEnabled(std::vector<bool> value) { coinEnabled = std::move(value); }

    bool operator==(const LevelMobile&) const = default;

private:
    friend struct LevelFields;
    int levelCost = 10;
    int secondsRecord = 60;
    int secondsSpend = 0;
    std::vector<bool> coinEnabled;
};

// Data asset: one handheld pack's levels in button order.
class LevelsMobile {
public:
    const std::vector<LevelMobile>& LevelsList() const { return levelsList; }
    std::vector<LevelMobile>& LevelsList() { return levelsList; }

    bool operator==(const LevelsMobile&) const = default;

private:
    friend struct LevelFields;
    std::vector<LevelMobile> levelsList;
};

// A handheld pack: a title and a LevelsMobile asset (by name, or inline).
class LevelPack {
    FL_RECORD(LevelPack)
public:
    const std::string& LevelsPackName() const { return levelsPackName; }
    const std::shared_ptr<LevelsMobile>& Levels() const { return levels; }

private:
    std::string levelsPackName;
    std::shared_ptr<LevelsMobile> levels;
};

// Data asset: the desktop levels and the progress of the three game modes
// (0 Story, 1 Arcade, 2 Descent).
class LevelsPC {
public:
    const std::vector<LevelPC>& LevelsList() const { return levelsList; }
    std::vector<LevelPC>& LevelsList() { return levelsList; }
    int OpenedLevels() const { return openedLevels; }
    void SetOpenedLevels(int value) { openedLevels = value; }
    const std::array<bool, 3>& GameModesOpened() const { return gameModesOpened; }
    std::array<bool, 3>& GameModesOpened() { return gameModesOpened; }
    void SetGameModesOpened(const std::array<bool, 3>& value) { gameModesOpened = value; }

    int StartHealthArcade() const { return startHealthArcade; }
    int FruitsToContinueArcade() const { return fruitsToContinueArcade; }
    int CurrentLevelArcadeMode() const { return currentLevelArcadeMode; }
    void SetCurrentLevelArcadeMode(int value) { currentLevelArcadeMode = value; }
    int CurrentFruitArcadeMode() const { return currentFruitArcadeMode; }
    void SetCurrentFruitArcadeMode(int value) { currentFruitArcadeMode = value; }
    float TimeRecordArcadeMode() const { return timeRecordArcadeMode; }
    void SetTimeRecordArcadeMode(float value) { timeRecordArcadeMode = value; }
    float TimeCurrentArcadeMode() const { return timeCurrentArcadeMode; }
    void SetTimeCurrentArcadeMode(float value) { timeCurrentArcadeMode = value; }

    int StartHealthDescent() const { return startHealthDescent; }
    int FruitsToContinueDescent() const { return fruitsToContinueDescent; }
    int CurrentLevelDescentMode() const { return currentLevelDescentMode; }
    void SetCurrentLevelDescentMode(int value) { currentLevelDescentMode = value; }
    // The field is spelled currentFruitlDescentMode in the file.
    int CurrentFruitDescentMode() const { return currentFruitlDescentMode; }
    void SetCurrentFruitDescentMode(int value) { currentFruitlDescentMode = value; }
    float TimeRecordDescentMode() const { return timeRecordDescentMode; }
    void SetTimeRecordDescentMode(float value) { timeRecordDescentMode = value; }
    float TimeCurrentDescentMode() const { return timeCurrentDescentMode; }
    void SetTimeCurrentDescentMode(float value) { timeCurrentDescentMode = value; }

    bool operator==(const LevelsPC&) const = default;

private:
    friend struct LevelFields;
    std::vector<LevelPC> levelsList;
    int openedLevels = 1;
    std::array<bool, 3> gameModesOpened{true, true, false};
    int startHealthArcade = 0;
    int fruitsToContinueArcade = 0;
    int currentLevelArcadeMode = 0;
    int currentFruitArcadeMode = 0;
    float timeRecordArcadeMode = 0;
    float timeCurrentArcadeMode = 0;
    int startHealthDescent = 0;
    int fruitsToContinueDescent = 0;
    int currentLevelDescentMode = 0;
    int currentFruitlDescentMode = 0;
    float timeRecordDescentMode = 0;
    float timeCurrentDescentMode = 0;
};

}  // namespace frost

namespace fl {

// The level assets load from content/data/NAME.json through our own reader, which
// knows their field kinds (bit flags, fixed arrays) and names the file and field on error.
template <>
struct AssetLoader<frost::LevelsPC> {
    static std::shared_ptr<frost::LevelsPC> Load(const std::string& name);
};
template <>
struct AssetLoader<frost::LevelsMobile> {
    static std::shared_ptr<frost::LevelsMobile> Load(const std::string& name);
};

}  // namespace fl
