/*
 * Holds a unit still inside ice and gives it back afterwards. Frost swaps the collider material,
 * spawns the ice, sets FREEZED, and stops the animator; the ice calls Defrost on its parent to
 * undo this. The material is saved once at start, the gravity scale at each freeze.
 */
#include "game/combat/unit_frost.h"

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/combat/freeze_tally.h"
#include "game/combat/ice_block.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(UnitFrost) {
    type.Field("uMain", &UnitFrost::uMain)
        .Field("frostBlock", &UnitFrost::frostBlock)
        .Field("freezeTime", &UnitFrost::freezeTime)
        .Field("ice", &UnitFrost::ice)
        .Field("freezeSFX", &UnitFrost::freezeSFX);
}

void UnitFrost::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    if (uMain && uMain->bc) defaultMaterial = uMain->bc->Material();
}

bool UnitFrost::Frost(fl::Entity* /*source*/) {
    if (!uMain || !uMain->uState) return false;
    // Without this return a second freeze would save the frozen gravity scale of 1 as the default,
    // and Defrost would put back the wrong value. It would also spawn and count another ice block.
    if (uMain->uState->CurrentState() == UNITSTATE::FREEZED) return true;
    if (uMain->uSFX) uMain->uSFX->PlaySFX(freezeSFX, true);
    if (uMain->bc) uMain->bc->SetMaterial(ice);
    EncaseInIce(*GetEntity(), uMain->bc, frostBlock.get(), freezeTime);
    uMain->uState->SetCurrentState(UNITSTATE::FREEZED);
    ++FreezeTally::Current().unitsFrozen;
    if (auto* animator = GetEntity()->GetComponent<fl::Animator>()) animator->SetEnabled(false);
    // Units move themselves; a frozen one is a lump of ice the world's gravity pulls down.
    if (uMain->rb) {
        // Saved before it is overwritten: a unit at scale 0 falls at 1 while frozen and returns to
        // 0.
        defaultGravityScale = uMain->rb->GravityScale();
        uMain->rb->SetGravityScale(1);
    }
    return true;
}

void UnitFrost::Defrost() {
    if (!uMain) return;
    if (uMain->bc) uMain->bc->SetMaterial(defaultMaterial);
    if (auto* animator = GetEntity()->GetComponent<fl::Animator>()) animator->SetEnabled(true);
    if (uMain->rb) uMain->rb->SetGravityScale(defaultGravityScale);
    // The FREEZED state is not changed here directly; what follows the thaw is left to the
    // movement component.
    if (uMain->uMovement) uMain->uMovement->ResetState();
}

}  // namespace frost
