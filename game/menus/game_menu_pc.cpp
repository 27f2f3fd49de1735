#include "game/menus/game_menu_pc.h"

namespace frost {

fl::Event<int> GameMenuPC::OnPlayerChange;

}  // namespace frost
