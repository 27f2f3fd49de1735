// GameMenu: the in-level display of either device. It takes the hero the spawner
// announces, shows its health, and decides the level's win and fail.
#pragma once

#include "game/menus/menu.h"

namespace frost {

class GameMenu : public SingletonMenu<GameMenu> {
    FL_COMPONENT(GameMenu)
public:
    void ShowMenu() override {}
    virtual void Initialize(fl::Entity* player) = 0;
    virtual void SetPlayerHealth(fl::Entity* player) = 0;
};

}  // namespace frost
