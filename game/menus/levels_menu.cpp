/*
 * Describes the shared hero choice as a field on top of the base menu.
 */
#include "game/menus/levels_menu.h"

namespace frost {

FL_DESCRIBE(LevelsMenu) { type.Base<Menu>().Field("currentHero", &LevelsMenu::currentHero); }

}  // namespace frost
