// LevelsMenuPC: the desktop level map. PageChange cycles the game mode (0 Story, 1 Arcade,
// 2 Descent; closed modes are skipped), HeroChange the hero, LevelChange the level (Story:
// any opened level; Arcade and Descent: a new run at level 0 or the run in progress), Back
// returns to the main menu, the play button starts the level. It owns the live progress
// and the progress file.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/menus/levels_menu.h"
#include "game/progress/progress_store.h"

namespace fl {
class Text;
class FollowCamera;
}  // namespace fl

namespace frost {

class LevelsMenuPC : public LevelsMenu {
    FL_COMPONENT(LevelsMenuPC)
public:
    // The desktop level selection of a world, or null.
    static LevelsMenuPC* Of(const fl::World& world) { return dynamic_cast<LevelsMenuPC*>(world.Service<LevelsMenu>()); }

    std::shared_ptr<LevelsPC> levels;     // authored: the starting asset; becomes the live progress
    std::shared_ptr<LevelsPC> levelsBak;  // authored: the starting state a reset returns to
    fl::Text* modeLabel = nullptr;
    std::vector<std::string> gameModesNames{"Story", "Arcade", "Descent"};
    std::array<bool, 3> gameModesChangeCharactersOnLevel{false, true, true};
    std::vector<fl::Entity*> modeObjects;
    int heroesQuantity = 3;
    fl::Text* levelLabel = nullptr;
    fl::Entity* storyTime = nullptr;
    fl::Entity* storyFruit = nullptr;
    fl::Entity* storyDamage = nullptr;
    fl::Text* storyTimeLabel = nullptr;
    fl::Text* storyFruitLabel = nullptr;
    fl::Text* arcadeCurrentTimeLabel = nullptr;
    fl::Text* arcadeRecordTimeLabel = nullptr;
    fl::Text* descentCurrentTimeLabel = nullptr;
    fl::Text* descentRecordTimeLabel = nullptr;
    std::string heroChangeSFX;
    std::string levelChangeSFX;
    std::string levelNotChangeSFX;
    fl::Vec3 cameraOffset;
    float distance = 10.0f;
    std::string savePath = ProgressStore::kDefaultSavePath;
    // Map dressing: the chosen level's name over its lamp (placed by MapLevelBadges), the
    // progress line, and why a move was refused.
    fl::Entity* levelNamePlate = nullptr;
    fl::Text* levelNameLabel = nullptr;
    fl::Text* progressLabel = nullptr;
    fl::Text* refuseLabel = nullptr;
    // The story panel's heading names whose best it shows ("WREN'S BEST").
    fl::Text* storyHeading = nullptr;
    std::vector<std::string> heroNames;
    float refuseShowSeconds = 2.5f;

    // The live progress (loaded from the file the first time it is asked for).
    LevelsPC& Levels();
    const std::array<bool, 3>& GameModesChangeCharactersOnLevel() const { return gameModesChangeCharactersOnLevel; }
    int CurrentMode() const { return currentMode; }
    void SetCurrentMode(int v) { currentMode = v; }
    int CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(int v) { currentLevel = v; }

    void ShowMenu() override;
    void OnHeroChange(int heroNum);
    void OnModeChange(int mode);
    void OnLevelChange(int lvl);
    void ShowPage();
    void ShowStoryModeProgress();
    void ShowArcadeModeProgress();
    void ShowDescentModeProgress();
    void SetActualLevel();
    void OnPlayPressed();
    void OnBackPressed() override;

    // Written by the save writer, off the frame (ProgressStore::SaveInBackground).
    bool SaveProgress();
    bool LoadProgress();
    bool ClearProgress();

    // What the refusal line says now (empty when nothing was refused lately).
    std::string RefuseReason() const;

protected:
    void OnUpdate() override;
    void OnEnable() override { EnableActions(); }
    void OnDisable() override { DisableActions(); }
    void OnStart() override;
    void OnDestroy() override;

private:
    ProgressStore& Store();
    void SetUpCamera();
    fl::FollowCamera* VirtualCamera();
    void PlaySound(const std::string& sfx) { ButtonSFX(sfx); }
    void Refuse(const std::string& reason);
    void ShowMapProgress();

    std::unique_ptr<ProgressStore> store;
    fl::EntityRef mainCamera;
    int currentMode = 0;
    int currentLevel = 0;
    float refuseUntil = -1.0f;  // real time the refusal line hides again
};

}  // namespace frost
