#include "game/units/vertical_hit_raycast.h"

#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_jump.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(VerticalHitRaycast) {
    type.Field("offset", &VerticalHitRaycast::offset)
        .Field("CollisionLayer", &VerticalHitRaycast::CollisionLayer)
        .Field("uJ", &VerticalHitRaycast::uJ)
        .Field("side", &VerticalHitRaycast::side);
}

void VerticalHitRaycast::OnStart() {
    if (!uJ) uJ = GetEntity()->GetComponentInParent<UnitJump>();
    uState = GetEntity()->GetComponentInParent<UnitState>();
}

bool VerticalHitRaycast::SecondJumpDone() const { return uJ && uJ->SecondJumpDone(); }

bool VerticalHitRaycast::Armed() const { return !firstHit || (!secondHit && SecondJumpDone()); }

// One cast on the current side: true when something there took the blow.
bool VerticalHitRaycast::Cast() {
    GetEntity()->SetLocalPosition({offset.x * side, offset.y, 0});
    // The world's physics module never changes, so it is looked up once it is there.
    if (!physics) physics = fl::PhysicsWorld::Of(GetWorld());
    if (!physics) return false;
    fl::RaycastHit hit = physics->Raycast(GetEntity()->Position().xy(), {0, -1}, 1.0f, CollisionLayer);
    if (!hit) return false;
    // A carrier's children include its riders: the unit on it must not strike itself.
    if (GetEntity()->IsDescendantOf(hit.collider->GetEntity())) return false;
    IDamagable* target = hit.collider->GetEntity()->GetComponentInChildren<IDamagable>();
    // Tile managers locate the blow by the hitter, so the probe itself is the hitter.
    return target && target->Hit(GetEntity());
}

void VerticalHitRaycast::OnUpdate() {
    if (Armed()) {
        bool bumped = Cast();
        if (!bumped) {
            // The side stays flipped, so over frames both sides lead in turn.
            side = -side;
            bumped = Cast();
        }
        if (bumped) {
            if (uJ) uJ->StopJump();
            if (!firstHit) {
                firstHit = true;
                if (SecondJumpDone()) secondHit = true;
            } else {
                secondHit = true;
            }
            return;
        }
    }
    if (firstHit && uState && uState->CurrentGroundedState()) {
        firstHit = false;
        secondHit = false;
    }
}

}  // namespace frost
