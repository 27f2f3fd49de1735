/*
 * Puts a ground block to sleep inside ice and breaks it once the ice lets go. Frost swaps the
 * collider material, spawns the ice as a child and deactivates the block; the ice later calls
 * Defrost on its parent. OnStart has to run before either, as it saves the material that Defrost
 * puts back.
 */
#include "game/combat/block_frost.h"

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/physics/box_collider.h"
#include "game/combat/freeze_tally.h"
#include "game/combat/ice_block.h"
#include "game/units/unit_sfx.h"
#include "game/world/ground_block.h"

namespace frost {

FL_DESCRIBE(BlockFrost) {
    type.Field("gBlock", &BlockFrost::gBlock)
        .Field("frostBlock", &BlockFrost::frostBlock)
        .Field("freezeTime", &BlockFrost::freezeTime)
        .Field("ice", &BlockFrost::ice)
        .Field("freezeSFX", &BlockFrost::freezeSFX)
        .Field("uSFX", &BlockFrost::uSFX);
}

void BlockFrost::OnStart() {
    if (!gBlock) gBlock = GetEntity()->GetComponent<GroundBlock>();
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    if (auto* bc = GetEntity()->GetComponent<fl::BoxCollider>()) defaultMaterial = bc->Material();
}

bool BlockFrost::Frost(fl::Entity* /*source*/) {
    // The active flag doubles as the frozen mark: a second Frost while encased returns false and
    // is not counted again.
    if (!gBlock || !gBlock->IsActive()) return false;
    if (uSFX) uSFX->PlaySFX(freezeSFX, true);
    auto* bc = GetEntity()->GetComponent<fl::BoxCollider>();
    if (bc) bc->SetMaterial(ice);
    EncaseInIce(*GetEntity(), bc, frostBlock.get(), freezeTime);
    gBlock->SetIsActive(false);
    ++FreezeTally::Current().blocksFrozen;
    return true;
}

void BlockFrost::Defrost() {
    if (auto* bc = GetEntity()->GetComponent<fl::BoxCollider>()) bc->SetMaterial(defaultMaterial);
    if (!gBlock) return;
    // Active again before the hit, since an inactive block takes no blows.
    gBlock->SetIsActive(true);
    gBlock->Hit(GetEntity());  // a thawed ground block always breaks
}

}  // namespace frost
