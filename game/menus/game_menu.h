// GameMenu: the in-level display of either device. It takes the hero the spawner
// announces, shows its health, and decides the level's win and fail.
#pragma once

#include <string>

#include "game/menus/menu.h"

namespace frost {

class GameMenu : public SingletonMenu<GameMenu> {
    FL_COMPONENT(GameMenu)
public:
    void ShowMenu() override {}
    virtual void Initialize(fl::Entity* player) = 0;
    virtual void SetPlayerHealth(fl::Entity* player) = 0;
    // A win or fail popup is up: the level's theme stays off until the player chooses.
    virtual bool PopupOpened() const = 0;

    // Music tracks (content/music) of the level's end, authored on the template.
    std::string winJingle;
    std::string failJingle;
    std::string runOverJingle;  // an Arcade or Descent run that cannot be continued
};

}  // namespace frost
