/*
 * Decides on each trigger contact, entering or staying, who takes the blow. Touch compares the
 * toucher's fall speed and lower edge with the enemy's middle, then sends one Hit either to the
 * enemy or to the toucher.
 */
#include "game/enemies/enemy_contact.h"

#include "engine/core/entity.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_jump.h"

namespace frost {

FL_DESCRIBE(EnemyContact) {
    type.Field("CollisionLayer", &EnemyContact::CollisionLayer).Field("stompSpeed", &EnemyContact::stompSpeed);
}

namespace {

// Returns the first component in the entity's order that implements IDamagable, or null; children
// are not searched.
IDamagable* DamagableOn(fl::Entity& e) {
    for (auto& c : e.Components())
        if (auto* d = dynamic_cast<IDamagable*>(c.get())) return d;
    return nullptr;
}

}  // namespace

void EnemyContact::Touch(fl::Collider& other) {
    if (!IsActiveAndEnabled()) return;
    fl::Entity* who = other.BodyEntity();
    if (!who || !CollisionLayer.Contains(who->Layer())) return;
    fl::Entity* enemy = GetEntity()->Parent() ? GetEntity()->Parent() : GetEntity();

    // From above and falling: the toucher lands on the enemy's top half.
    auto* body = who->GetComponent<fl::Body>();
    // With stompSpeed 1, a vertical speed of -3 stomps, while -0.5 or standing still does not.
    const bool falling = body && body->Velocity().y < -stompSpeed;
    auto* shape = enemy->GetComponent<fl::BoxCollider>();
    const float middle = shape ? shape->Bounds().center.y : enemy->Position().y;
    const bool above = other.Bounds().Min().y > middle;
    if (falling && above) {
        if (IDamagable* target = DamagableOn(*enemy)) target->Hit(who);
        if (auto* jump = who->GetComponentInParent<UnitJump>()) jump->OnJumpHit();
        // Leaving here spares the stomping unit the contact damage below.
        return;
    }
    if (IDamagable* victim = DamagableOn(*who)) victim->Hit(GetEntity());
}

}  // namespace frost
