#include "game/menus/levels_menu.h"

namespace frost {

FL_DESCRIBE(LevelsMenu) { type.Base<Menu>().Field("currentHero", &LevelsMenu::currentHero); }

FL_DESCRIBE(LevelsMenuMobile) {
    type.Base<LevelsMenu>().Field("levels", &LevelsMenuMobile::levels).Field("currentLevel", &LevelsMenuMobile::currentLevel);
}

LevelMobile* LevelsMenuMobile::CurrentLevelRecord() const {
    if (!levels || currentLevel < 0 || currentLevel >= static_cast<int>(levels->LevelsList().size())) return nullptr;
    return &levels->LevelsList()[currentLevel];
}

}  // namespace frost
