// LevelsMenuMobile: the handheld level selection. Levels come in packs; a pack's levels
// are shown page by page on the level buttons (each with a LevelSelectButton): under
// construction (a hammer), closed (a lock, opened with coins in the LevelUnlockMenu) or
// open with the marks earned. Each time a page is shown the stored progress is read back
// from the preferences store into the records. The ad banner is shown here, unless the
// player turned ads off, and hidden when a level starts.
#pragma once

#include <memory>
#include <vector>

#include "game/menus/levels_menu.h"
#include "game/progress/level.h"

namespace fl {
class Button;
}

namespace frost {

class LevelsMenuMobile : public LevelsMenu {
    FL_COMPONENT(LevelsMenuMobile)
public:
    // The handheld level selection of a world, or null (none, or the desktop one).
    static LevelsMenuMobile* Of(const fl::World& world) {
        return dynamic_cast<LevelsMenuMobile*>(world.Service<LevelsMenu>());
    }

    std::vector<LevelPack> levelsPack;
    fl::Entity* levelButtons = nullptr;
    fl::Entity* levelUderConstructionPopup = nullptr;
    fl::Entity* levelPackName = nullptr;

    // The current pack's level list (and `levels` set to it).
    LevelsMobile* Levels();
    // Tests and a level started without packs give the list directly.
    void SetLevels(std::shared_ptr<LevelsMobile> v) { levels = std::move(v); }
    int CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(int v) { currentLevel = v; }
    int CurrentPage() const { return currentPage; }
    int CurrentPack() const { return currentPack; }
    // The chosen level's record, or null when there is none.
    LevelMobile* CurrentLevelRecord();
    // A level scene started by itself (not through the pages): when no chosen level plays
    // `scene`, its record among the packs becomes the chosen level, its pack and page the
    // ones shown, with the stored progress read into it. False when no pack holds it.
    bool ChooseLevelOfScene(const std::string& scene);
    const std::vector<fl::Button*>& Bttns() const { return bttns; }

    void ShowMenu() override;
    void ShowPage();
    void OnLevelPressed(int levelNum);
    void OnChangePack(int pack);
    void OnChangePage(int page);
    void OnUnderConstructionPopupClose();
    void OnCommentsPress();
    void OnBackPressed() override;

private:
    std::vector<fl::Button*> CollectButtons() const;
    void HideBanner();

    std::shared_ptr<LevelsMobile> levels;
    std::vector<fl::Button*> bttns;
    int currentPage = 0;
    int currentLevel = -1;
    int currentPack = 0;
};

}  // namespace frost
