/*
 * Runs a loose block from its first landing to its end, either broken by a blow or merged into the
 * shaped tilemap. The update records the height of the landing, then compares the current height
 * with it to decide when to settle. Both endings throw the debris picked by the sprite number,
 * shake and destroy the entity; only settling adds to the freeze tally.
 */
#include "game/world/ground_block.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/freeze_tally.h"
#include "game/units/blow_direction.h"
#include "game/world/destructable_adjustable_tiles_manager.h"

namespace frost {

FL_DESCRIBE(GroundBlock) {
    type.Base<Block>()
        .Field("rb", &GroundBlock::rb)
        .Field("spritesList", &GroundBlock::spritesList)
        .Field("spriteNum", &GroundBlock::spriteNum)
        .Field("morphSFX", &GroundBlock::morphSFX)
        .Op("SetSprite", &GroundBlock::SetSprite);
}

void GroundBlock::OnStart() {
    TakeParts();
    if (!rb) rb = GetEntity()->GetComponent<fl::Body>();
    // A sprite chosen through SetSprite before this hook runs has set the flag, so it is not
    // applied a second time.
    if (!spriteUpdated) SetSprite(static_cast<int>(spriteNum));
    spriteUpdated = true;
    destructableGround = GetWorld()->FindByName("Destructable");
}

void GroundBlock::SetSprite(int num) {
    spriteNum = static_cast<TILELIBRARY>(num);
    auto* sr = GetEntity()->GetComponent<fl::SpriteRenderer>();
    // A number outside the list keeps the old picture, yet spriteNum still changes and later picks
    // the debris.
    if (sr && num >= 0 && num < static_cast<int>(spritesList.size())) sr->SetSprite(spritesList[static_cast<size_t>(num)]);
    spriteUpdated = true;
}

void GroundBlock::SetIsActive(bool value) {
    isActive = value;
    // Clearing this makes the next grounded update record a fresh landing height and play the
    // landing sound again.
    groundTouched = false;
    for (fl::Entity* child : GetEntity()->Children())
        for (auto& c : child->Components())
            if (c->TypeName() == "VerticalHit") c->SetEnabled(value);
}

void GroundBlock::OnUpdate() {
    if (!isActive) return;
    float y = GetEntity()->Position().y;
    if (!groundTouched && IsGrounded()) {
        worldPosY = y;
        groundTouched = true;
        PlaySFX(landSFX);
    }
    // Landed at 5.0, the block settles once it is below 4.0.
    if (worldPosY - y > 1) Settle();
}

// Sunk more than a unit below where it landed: it becomes ground where it first stood.
void GroundBlock::Settle() {
    fl::Entity* holder = destructableGround.Get();
    auto* manager = holder ? holder->GetComponentInChildren<DestructableAdjustableTilesManager>() : nullptr;
    if (!manager) {
        fl::Log::Warning("GroundBlock " + GetEntity()->Name() + ": no \"Destructable\" shaped tilemap to settle into");
        worldPosY = GetEntity()->Position().y;  // warn once per unit sunk, not every frame
        return;
    }
    fl::Vec3 p = GetEntity()->Position();
    // The column comes from where the block is now, the row from the landing: landed at 5.5,
    // floor(4.5) gives row 4.
    fl::Vec3Int cell{static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(worldPosY - 1)),
                     static_cast<int>(std::floor(p.z))};
    manager->SpawnTile(cell, TILEHEIGHT::TRIPLE, TILEPOSITION::HIGH, TILEDIRECTION::SEPARATETILE);
    SpawnProjectiles(static_cast<int>(spriteNum));
    Shake();
    PlaySFX(morphSFX);
    ++FreezeTally::Current().blocksSettled;
    GetWorld()->Destroy(GetEntity());
}

bool GroundBlock::Hit(fl::Entity* hit) {
    // False tells the caller that the blow was not taken.
    if (!isActive || braced) return false;
    if (IsBlowFromAbove(hit, bc)) return false;  // stood on, not struck
    PlaySFX(destroySFX);
    SpawnProjectiles(static_cast<int>(spriteNum));
    Shake();
    GetWorld()->Destroy(GetEntity());
    return true;
}

}  // namespace frost
