// The desktop in-level menu. Its change-character request event is declared here for the
// hero spawner; the menu itself builds on it.
#pragma once

#include "engine/core/event.h"
#include "game/menus/menu.h"

namespace frost {

class GameMenuPC : public Menu {
public:
    // Raised with +1 or -1 when the player asks for the next or previous hero.
    static fl::Event<int> OnPlayerChange;
};

}  // namespace frost
