#include "game/menus/hero_health.h"

#include "engine/core/entity.h"

namespace frost {

// Heroes get their health component with combat; until then a hero has no hearts.
bool ReadHeroHealth(const fl::Entity*, int& current, int& maximum) {
    current = maximum = 0;
    return false;
}

void WriteHeroHealth(fl::Entity*, int) {}

}  // namespace frost
