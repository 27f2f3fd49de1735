/*
 * A blow throws debris and plays a sound at the striking entity's position, then clears the
 * tilemap cell there. OnStart looks on its own entity for a sound player and tilemap that were not
 * assigned, and Hit does without either one if it is still null.
 */
#include "game/world/destructable_tiles_manager.h"

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/tilemap/tilemap.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(DestructableTilesManager) {
    using M = DestructableTilesManager;
    type.Field("tilemap", &M::tilemap)
        .Field("destroySFX", &M::destroySFX)
        .Field("groundSmallPiece", &M::groundSmallPiece)
        .Field("groundMediumPiece", &M::groundMediumPiece)
        .Field("groundHugePiece", &M::groundHugePiece)
        .Field("piecesNum", &M::piecesNum)
        .Field("uSFX", &M::uSFX);
}

void DestructableTilesManager::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    if (!tilemap) tilemap = GetEntity()->GetComponent<fl::Tilemap>();
}

bool DestructableTilesManager::Hit(fl::Entity* hit) {
    if (!hit) return false;
    fl::Vec3 at = hit->Position();
    fl::World& world = *GetWorld();
    ThrowPieces(world, groundSmallPiece, piecesNum[0], at);
    ThrowPieces(world, groundMediumPiece, piecesNum[1], at);
    ThrowPieces(world, groundHugePiece, piecesNum[2], at);
    if (uSFX) uSFX->PlaySFX(destroySFX, true);
    // The cell is found from the striker's own position, so the striker has to be inside the tile
    // that should go.
    if (tilemap) tilemap->ClearTile(tilemap->WorldToCell({at.x, at.y, 0}));
    return true;
}

}  // namespace frost
