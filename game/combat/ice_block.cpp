/*
 * Builds the ice around a frozen entity and runs it until it thaws or is broken. EncaseInIce
 * places the block, and OnStart starts the thaw timer, whose end only sets the Defrost trigger.
 * The clip's events then finish the job: AE_Defrost throws the pieces and frees the parent,
 * AE_Destroy removes the block. Hit does all of that in one call, without the clip.
 */
#include "game/combat/ice_block.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "game/units/blow_direction.h"

namespace frost {

FL_DESCRIBE(IceBlock) {
    type.Base<Block>()
        .Field("freezeTime", &IceBlock::freezeTime)
        .Field("knockBackForce", &IceBlock::knockBackForce)
        .Op("AE_FrostEnd", &IceBlock::AE_FrostEnd)
        .Op("AE_Defrost", &IceBlock::AE_Defrost)
        .Op("AE_Destroy", &IceBlock::AE_Destroy);
}

fl::Entity* EncaseInIce(fl::Entity& target, const fl::BoxCollider* bc, const fl::Template* frostBlock, float freezeTime) {
    if (!frostBlock) return nullptr;
    fl::Vec3 p = target.Position();
    // Moves from the entity's position to the collider's bottom edge. With height 1, edge radius
    // 0.1 and offset 0.2, y changes by -0.5 - 0.1 + 0.2 = -0.4.
    if (bc) p.y += -0.5f * bc->Bounds().Size().y - bc->EdgeRadius() + bc->Offset().y;
    fl::Entity* block = target.GetWorld()->Instantiate(*frostBlock, p, {0, 0, 0});
    if (!block) return nullptr;
    if (auto* ice = block->GetComponent<IceBlock>(); ice && freezeTime > 0) ice->SetFreezeTime(freezeTime);
    block->SetParent(&target, true);
    return block;
}

void IceBlock::OnStart() {
    TakeParts();
    StartRoutine(ThawRoutine());
}

fl::Routine IceBlock::ThawRoutine() {
    // The time is read once, when the wait begins; a later SetFreezeTime does not change a wait
    // already running.
    co_await fl::WaitSeconds(freezeTime);
    Defrost();
}

void IceBlock::OnUpdate() {
    bool grounded = IsGrounded();
    if (grounded && !isGroundTouched) PlaySFX(landSFX);
    isGroundTouched = grounded;
}

void IceBlock::SetTrigger(const char* name) {
    if (auto* animator = GetEntity()->GetComponent<fl::Animator>()) animator->SetTrigger(name);
}

void IceBlock::DefrostParent() {
    fl::Entity* parent = GetEntity()->Parent();
    if (auto* frostable = parent ? parent->GetComponent<IFrostable>() : nullptr) frostable->Defrost();
}

bool IceBlock::Frost(fl::Entity* source) {
    // Set by AE_FrostEnd and never cleared, so once the freeze clip is done the running timer can
    // no longer be restarted.
    if (freezed) return false;
    // The old timer has to go first, or it would still thaw the block at its earlier time.
    StopAllRoutines();
    StartRoutine(ThawRoutine());
    SetTrigger("Freeze");
    if (fl::Body* body = GetEntity()->GetComponentInParent<fl::Body>(); body && source) {
        fl::Vec3 s = source->Position(), b = GetEntity()->Position();
        // The push leads away from the source: source x 2 and block x 3 give +1. Equal x counts as
        // coming from the right and gives -1.
        float direction = s.x < b.x ? 1.0f : -1.0f;
        // From far above or below the push is only upwards.
        if (std::fabs(s.y - b.y) > 0.95f) direction = 0;
        body->SetVelocity({knockBackForce.x * direction, knockBackForce.y});
    }
    return true;
}

void IceBlock::AE_FrostEnd() { freezed = true; }

void IceBlock::Defrost() { SetTrigger("Defrost"); }

void IceBlock::AE_Defrost() {
    const auto* renderer = GetEntity()->GetComponent<fl::Renderer>();
    if (renderer && renderer->IsVisible()) Shake();
    SpawnProjectiles(0);
    PlaySFX(destroySFX);
    DefrostParent();
}

void IceBlock::AE_Destroy() { GetWorld()->Destroy(GetEntity()); }

bool IceBlock::Hit(fl::Entity* source) {
    if (IsBlowFromAbove(source, bc)) return false;  // stood on, not struck
    Shake();
    SpawnProjectiles(0);
    PlaySFX(destroySFX);
    // The parent is reached through this entity, so it is freed before the block is destroyed.
    DefrostParent();
    GetWorld()->Destroy(GetEntity());
    return true;
}

}  // namespace frost
