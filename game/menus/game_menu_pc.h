// GameMenuPC: the desktop in-level display. Hearts, coins, fruits and the running time
// while the level is played; the win popup with the marks (no damage, time, all fruits)
// and the fail popup; the results written to the level records and saved. Story plays one
// level; Arcade and Descent carry hearts, fruits and time through a run of all levels,
// and a failure can be continued by paying fruits.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "game/menus/game_menu.h"

namespace fl {
class Button;
class Text;
}  // namespace fl

namespace frost {

class LevelsMenuPC;
class LevelsPC;

class GameMenuPC : public GameMenu {
    FL_COMPONENT(GameMenuPC)
public:
    // Raised with +1 or -1 when the player asks for the next or previous hero.
    static fl::Event<int> OnPlayerChange;

    std::vector<fl::Entity*> coinsAmount;
    int coinsNum = 0;
    fl::Text* fruitsAmount = nullptr;
    int fruitsOnLevel = 0;
    int fruitsCollected = 0;
    fl::Text* time = nullptr;
    std::vector<fl::Entity*> hearts;  // each: an image, and as first child the lost-heart mark
    fl::Entity* winPopup = nullptr;
    fl::Text* heartAmount = nullptr;
    fl::Text* timeAmount = nullptr;
    fl::Text* fruitAmount = nullptr;
    fl::Entity* heartImg = nullptr;
    fl::Entity* timeImg = nullptr;
    fl::Entity* fruitImg = nullptr;
    fl::Text* coinAmount = nullptr;        // win popup: coins taken of the level's coins
    fl::Entity* newBestTime = nullptr;     // win popup: shown when the time beat the record
    fl::Entity* newBestFruit = nullptr;    // win popup: shown when more fruits were taken than ever
    fl::Entity* checkpointNote = nullptr;  // win popup: shown when a lamp brought the hero back
    fl::Button* nextButton = nullptr;
    fl::Button* retryButton = nullptr;
    fl::Entity* failPopup = nullptr;
    fl::Button* retryFailButton = nullptr;
    fl::Button* backFailButton = nullptr;
    fl::Text* failBody = nullptr;     // the fail popup's line: says whether and at what cost a run goes on
    fl::Entity* pauseHint = nullptr;  // the HUD's pause key line: pause is refused under a popup

    void Initialize(fl::Entity* player) override;
    void SetPlayerHealth(fl::Entity* player) override;
    void ShowMenu() override;

    void OnNextPressed();
    void OnRestartPressed();
    void OnLevelMenuPressed();
    void OnPausePressed();
    void LevelWin();
    void LevelFail();
    void FruitCounterUpdate();
    void CoinCounterIncrease();
    // A lamp brought the hero back: the coins and fruits put back leave the counts.
    void CheckpointRestart(int coins, int fruits);
    // This attempt had the hero brought back at a lamp: it sets no record.
    bool CheckpointUsed() const { return checkpointUsed; }

    fl::Entity* ActiveHero() const { return activeHero.Get(); }
    int HealthMax() const { return healthMax; }
    int HealthCurrent() const { return healthCurrent; }
    float CurrentTime() const { return currentTime; }
    float AddTime() const { return addTime; }
    bool PopupOpened() const override { return popupOpened; }

protected:
    void OnEnable() override { EnableActions(); }
    void OnDisable() override { DisableActions(); }
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void OnChangeCharacterPerformed(float value);
    LevelsMenuPC* Lm() const;
    // The live progress, or null without a desktop level selection.
    LevelsPC* Progress() const;
    int Mode() const;
    void ShowCoins();
    // A level started by itself plays the record of its own scene.
    void MatchCurrentLevelToScene();

    fl::EntityRef activeHero;
    int healthMax = 0;
    int healthCurrent = 0;
    float startTime = 0.0f;
    float addTime = 0.0f;
    float currentTime = 0.0f;
    bool popupOpened = false;
    bool continued = false;  // a paid continue: the run keeps the reduced fruit count
    std::string storyFailText;  // the fail popup's authored line
    bool checkpointUsed = false;
    bool subscribed = false;
};

}  // namespace frost
