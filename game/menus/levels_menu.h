// Level selection: the desktop level map (LevelsMenuPC) and the handheld level pages share
// the chosen hero, which the level's spawner reads and writes.
#pragma once

#include "game/menus/menu.h"

namespace frost {

class LevelsMenu : public SingletonMenu<LevelsMenu> {
    FL_COMPONENT(LevelsMenu)
public:
    int CurrentHero() const { return currentHero; }
    void SetCurrentHero(int v) { currentHero = v; }

protected:
    int currentHero = 0;
};

}  // namespace frost
