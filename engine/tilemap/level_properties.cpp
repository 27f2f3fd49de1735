/*
 * Finds the level's properties component by searching the given world, or the current one for
 * null.
 */
#include "engine/tilemap/level_properties.h"

#include "engine/core/world.h"

namespace fl {

FL_DESCRIBE(LevelProperties) {}

LevelProperties* LevelProperties::Of(const World* world) {
    if (!world) world = World::Current();
    return world ? world->FindObjectOfType<LevelProperties>(true) : nullptr;
}

}  // namespace fl
