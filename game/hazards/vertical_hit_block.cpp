/*
 * Runs a head trigger that is live only while its body rises, and on contact ends the jump and
 * strikes. OnUpdate places and enables the collider from the body's speed; OnTriggerEnter then
 * acts on what it touches.
 */
#include "game/hazards/vertical_hit_block.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/shared/find_interface.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_jump.h"

namespace frost {

FL_DESCRIBE(VerticalHitBlock) {
    type.Field("offset", &VerticalHitBlock::offset)
        .Field("topTrigger", &VerticalHitBlock::topTrigger)
        .Field("CollisionLayer", &VerticalHitBlock::CollisionLayer);
}

void VerticalHitBlock::OnStart() {
    if (!rb) rb = GetEntity()->GetComponentInParent<fl::Body>();
    if (!bc) bc = GetEntity()->GetComponentInParent<fl::BoxCollider>();
    if (!rb || !bc) fl::Log::Warning("VerticalHitBlock on " + GetEntity()->Name() + " has no body or box collider");
}

void VerticalHitBlock::OnUpdate() {
    if (!rb || !bc) return;
    const float vy = rb->Velocity().y;
    // With topTrigger off the collider stays disabled, as this trigger has no downward mode.
    if (!topTrigger || vy <= 0.1f) {
        bc->SetEnabled(false);
        return;
    }
    // Below half a unit per second the rounded sign is 0 and the trigger sits at the centre.
    const float s = std::round(vy) > 0 ? 1.0f : 0.0f;
    GetEntity()->SetLocalPosition({offset.x * static_cast<float>(side), offset.y * s, 0});
    // Alternating sides lets a narrow trigger cover both: an offset.x of 0.3 gives 0.3, then -0.3.
    side = -side;
    bc->SetEnabled(true);
}

void VerticalHitBlock::OnTriggerEnter(fl::Collider& other) {
    fl::Entity* target = other.GetEntity();
    if (!CollisionLayer.Contains(target->Layer())) return;
    auto* damagable = FindOnEntityOrChildren<IDamagable>(target);
    if (!damagable) return;
    // The jump stops before the blow and whatever Hit returns, so a refused blow still ends the
    // rise.
    if (auto* jump = GetEntity()->GetComponentInParent<UnitJump>()) jump->StopJump();
    damagable->Hit(GetEntity());
}

}  // namespace frost
