/*
 * Walks the rectangle as a grid of one-unit cells when the component starts and puts at most one
 * random item in each. OnStart turns the float bounds into row and column counts and works out a
 * chance per row. A cell then has to pass the two physics probes and a random draw before Place
 * spawns a template as a child of this entity.
 */
#include "game/dressing/floor_items_set.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace frost {

FL_DESCRIBE(FloorItemsSet) {
    type.Field("itemsList", &FloorItemsSet::itemsList)
        .Field("spawnChanceOnFirstLayer", &FloorItemsSet::spawnChanceOnFirstLayer)
        .Field("spawnChanceOnLastLayer", &FloorItemsSet::spawnChanceOnLastLayer)
        .Field("floorYMin", &FloorItemsSet::floorYMin)
        .Field("floorYMax", &FloorItemsSet::floorYMax)
        .Field("floorZ", &FloorItemsSet::floorZ)
        .Field("floorXMin", &FloorItemsSet::floorXMin)
        .Field("floorXMax", &FloorItemsSet::floorXMax)
        .Field("xOffset", &FloorItemsSet::xOffset)
        .Field("spawnOnLayer", &FloorItemsSet::spawnOnLayer)
        .Field("skipLayer", &FloorItemsSet::skipLayer);
}

void FloorItemsSet::OnStart() {
    if (itemsList.empty()) {
        fl::Log::Warning("FloorItemsSet on " + GetEntity()->Name() + " has no items");
        return;
    }
    // Both ends count: bounds 0 and 2.5 truncate to 2, and the loop visits y = 0, 1 and 2.
    const int rows = static_cast<int>(std::trunc(floorYMax - floorYMin));
    if (rows < 0) return;
    for (int i = 0; i <= rows; ++i) {
        const float y = floorYMin + i;
        // Bounds 0 and 3.7 give three cells centred on 0.5, 1.5 and 2.5; a span under one unit
        // gives none.
        const int cols = static_cast<int>(std::trunc(floorXMax - floorXMin));
        if (cols < 1) continue;
        // One row only (min = max) takes the bottom row's chance rather than dividing by 0.
        const float chance = floorYMax > floorYMin
                                 ? Remap(y, floorYMin, floorYMax, spawnChanceOnFirstLayer, spawnChanceOnLastLayer)
                                 : spawnChanceOnFirstLayer;
        // The chance holds for the whole row: with y from 0 to 4 and chances 0.2 to 0.6, row y = 1
        // gets 0.3.
        for (int j = 0; j < cols; ++j) {
            const float x = floorXMin + 0.5f + j;
            // The draw comes last, so cells that fail a probe use up no random number.
            if (IsGroundUnder({x, y}) && !IsNeedToSkip({x, y + 0.01f}) && fl::Random::Decoration().Value() < chance) Place({x, y});
        }
    }
}

void FloorItemsSet::Place(fl::Vec2 at) {
    // A null slot in the list still uses up a draw and leaves its cell bare, which thins the
    // scatter.
    const auto& item = itemsList[fl::Random::Decoration().Range(0, static_cast<int>(itemsList.size()))];
    if (!item) return;
    fl::Entity* e = GetWorld()->Instantiate(*item, {at.x, at.y, floorZ}, {});
    if (e) e->SetParent(GetEntity(), true);
}

bool FloorItemsSet::IsGroundUnder(fl::Vec2 pos) const {
    auto* physics = fl::PhysicsWorld::Of(GetWorld());
    // Without physics no spot counts as ground, so nothing is spawned.
    if (!physics) return false;
    // Ground within 0.2 below the spot, and the spot itself not inside the ground.
    const bool ground = static_cast<bool>(physics->Raycast({pos.x, pos.y + 0.1f}, {0, -1}, 0.3f, spawnOnLayer));
    const bool buried = static_cast<bool>(physics->Raycast({pos.x, pos.y + 0.01f}, {0, 1}, 0.1f, spawnOnLayer));
    return ground && !buried;
}

bool FloorItemsSet::IsNeedToSkip(fl::Vec2 pos) const {
    auto* physics = fl::PhysicsWorld::Of(GetWorld());
    // Called with y + 0.01, the ray reaches up to y + 0.51.
    return physics && static_cast<bool>(physics->Raycast(pos, {0, 1}, 0.5f, skipLayer));
}

}  // namespace frost
