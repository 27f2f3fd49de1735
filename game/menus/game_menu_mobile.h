// GameMenuMobile: the handheld in-level display and the level's game manager. It shows the
// coin balance, three hearts, the fruits and the seconds, puts up the on-screen stick or
// buttons, and decides the level: a win awards the marks (no damage, time, all fruits),
// pays a coin for every mark earned the first time and for every coin taken, and stores it
// all; a failure shows an interstitial unless ads are off and puts the coins of the
// attempt back.
#pragma once

#include <vector>

#include "engine/core/entity.h"
#include "game/menus/game_menu.h"

namespace fl {
class Text;
}

namespace frost {

class LevelMobile;

class GameMenuMobile : public GameMenu {
    FL_COMPONENT(GameMenuMobile)
public:
    fl::Text* coinsAmount = nullptr;
    fl::Text* fruitsAmount = nullptr;
    fl::Text* time = nullptr;
    fl::Entity* heart1 = nullptr;
    fl::Entity* heart2 = nullptr;
    fl::Entity* heart3 = nullptr;
    fl::Entity* stickControls = nullptr;
    fl::Entity* buttonControls = nullptr;
    fl::Entity* buttonDown = nullptr;
    fl::Entity* winPopup = nullptr;
    fl::Text* heartAmount = nullptr;
    fl::Text* timeAmount = nullptr;
    fl::Text* fruitAmount = nullptr;
    fl::Entity* heartImg = nullptr;
    fl::Entity* timeImg = nullptr;
    fl::Entity* fruitImg = nullptr;
    fl::Text* coinsEarned = nullptr;  // win popup: the coins this win paid ("+5")
    fl::Entity* failPopup = nullptr;
    fl::Entity* checkpointNote = nullptr;  // win popup: shown when a lamp brought the hero back

    void Initialize(fl::Entity* newPlayer) override;
    // The handheld display follows no hero switches; calling this is an error.
    void SetPlayerHealth(fl::Entity* player) override;
    void ShowMenu() override;

    void OnPausePressed();
    void OnRestartPressed();
    void OnLevelMenuPressed();
    void OnNextPressed();
    void OnHeartDecrease();
    void LevelWin();
    void LevelFail();
    void FruitCounterUpdate();
    void CoinCounterUpdate();
    // A lamp brought the hero back: the coins and fruits put back leave the counts.
    void CheckpointRestart(int coins, int fruits);
    bool CheckpointUsed() const { return checkpointUsed; }

    int CurrentSeconds() const { return currentSeconds; }
    void SetCurrentSeconds(int v);
    int CoinsNum() const { return coinsNum; }
    void SetCoinsNum(int v);
    int FruitsNum() const { return fruitsNum; }
    void SetFruitsNum(int v);
    const LevelMobile* LevelData() const { return levelData; }
    const std::vector<bool>& CoinsOnLevel() const { return coinsOnLevel; }
    fl::Entity* Player() const { return player.Get(); }
    int Health() const { return health; }
    bool PopupOpened() const override { return popupOpened; }
    bool LevelPassed() const { return levelPassed; }
    bool AdsOff() const { return adsOff; }

protected:
    void OnEnable() override;
    void OnDisable() override { DisableActions(); }
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void SetUpControlsAndCoins();
    // The chosen level's record through the handheld level selection, or null (logged).
    LevelMobile* ChosenLevel(bool logMissing);
    void HidePopups();

    bool popupOpened = false;
    bool levelPassed = false;
    fl::EntityRef player;
    int health = 0;
    bool adsOff = false;
    bool checkpointUsed = false;
    float currentTime = 0.0f;
    int currentSeconds = 0;
    int coinsNum = 0;
    int fruitsNum = 0;
    LevelMobile* levelData = nullptr;  // owned by the pack asset, which outlives every level
    std::vector<bool> coinsOnLevel;
    bool subscribed = false;
};

}  // namespace frost
