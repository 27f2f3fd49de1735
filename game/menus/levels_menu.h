// Level selection: the desktop level map (LevelsMenuPC) and the handheld level pages share
// the chosen hero, which the level's spawner reads and writes.
#pragma once

#include <memory>

#include "game/menus/menu.h"
#include "game/progress/level.h"

namespace frost {

class LevelsMenu : public SingletonMenu<LevelsMenu> {
    FL_COMPONENT(LevelsMenu)
public:
    int CurrentHero() const { return currentHero; }
    void SetCurrentHero(int v) { currentHero = v; }

protected:
    int currentHero = 0;
};

// The handheld variant: the current pack's levels and the chosen level's index.
class LevelsMenuMobile : public LevelsMenu {
    FL_COMPONENT(LevelsMenuMobile)
public:
    // The handheld level selection of a world, or null (none, or the desktop one).
    static LevelsMenuMobile* Of(const fl::World& world) {
        return dynamic_cast<LevelsMenuMobile*>(world.Service<LevelsMenu>());
    }

    LevelsMobile* Levels() const { return levels.get(); }
    void SetLevels(std::shared_ptr<LevelsMobile> v) { levels = std::move(v); }
    int CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(int v) { currentLevel = v; }
    // The chosen level's record, or null when there is none.
    LevelMobile* CurrentLevelRecord() const;

    void ShowMenu() override {}

private:
    std::shared_ptr<LevelsMobile> levels;
    int currentLevel = 0;
};

}  // namespace frost
