/*
 * A blow is answered with three batches of debris at the entity's position, a sound if the entity
 * carries a UnitSFX, and the entity's removal. A blow from above its box collider changes nothing
 * and is reported as not taken.
 */
#include "game/world/destructable_misc.h"

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "game/units/blow_direction.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(DestructableMisc) {
    type.Field("groundSmallPiece", &DestructableMisc::groundSmallPiece)
        .Field("groundMediumPiece", &DestructableMisc::groundMediumPiece)
        .Field("groundHugePiece", &DestructableMisc::groundHugePiece)
        .Field("piecesNum", &DestructableMisc::piecesNum)
        .Field("destroySFX", &DestructableMisc::destroySFX);
}

bool DestructableMisc::Hit(fl::Entity* hit) {
    if (IsBlowFromAbove(hit, GetEntity()->GetComponent<fl::BoxCollider>())) return false;  // stood on, not struck
    fl::World& world = *GetWorld();
    fl::Vec3 at = GetEntity()->Position();
    ThrowPieces(world, groundSmallPiece, piecesNum[0], at);
    ThrowPieces(world, groundMediumPiece, piecesNum[1], at);
    ThrowPieces(world, groundHugePiece, piecesNum[2], at);
    if (auto* sfx = GetEntity()->GetComponent<UnitSFX>()) sfx->PlaySFX(destroySFX, true);
    // Removal comes last: the position, piece lists and sound component used above all belong to
    // this entity.
    world.Destroy(GetEntity());
    return true;
}

}  // namespace frost
