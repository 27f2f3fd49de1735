/*
 * Sends the tornado off along its entity's angle, then lets contacts stun, lift and hurt, each
 * chosen by its own layer mask. The contact steps share the body's vertical speed, so their order
 * matters: the ground hop comes before the hit and decides whether the hit still bounces. Clip
 * events play the wind sounds and end the object.
 */
#include "game/hazards/tornado.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "game/combat/launch.h"
#include "game/shared/find_interface.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(Tornado) {
    type.Field("rb", &Tornado::rb)
        .Field("uSFX", &Tornado::uSFX)
        .Field("CollisionStunLayer", &Tornado::CollisionStunLayer)
        .Field("CollisionHitLayer", &Tornado::CollisionHitLayer)
        .Field("CollisionLayer", &Tornado::CollisionLayer)
        .Field("speedLinear", &Tornado::speedLinear)
        .Field("speedJump", &Tornado::speedJump)
        .Field("windSFX", &Tornado::windSFX)
        .Op("AE_WindSFX", &Tornado::AE_WindSFX)
        .Op("AE_Destroy", &Tornado::AE_Destroy);
}

void Tornado::OnStart() {
    if (!rb) rb = GetEntity()->GetComponent<fl::Body>();
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    // Without a body it neither travels nor answers contacts, since OnTriggerStay checks for one
    // too.
    if (!rb) {
        fl::Log::Warning("No Rigidbody component found on " + GetEntity()->Name());
        return;
    }
    // Placed or spawned like a thrown projectile: its angle is the way it travels.
    rb->SetVelocity(LaunchVelocity(*GetEntity(), speedLinear));
}

void Tornado::OnTriggerStay(fl::Collider& other) {
    if (!rb) return;
    fl::Entity* target = other.GetEntity();
    const int layer = target->Layer();
    // Three separate tests: one collider may be stunned, hopped on and hit in one step.
    if (CollisionStunLayer.Contains(layer))
        if (auto* stunnable = FindOnEntity<IStunnable>(target)) stunnable->Stun(GetEntity());
    if (CollisionLayer.Contains(layer)) rb->SetVelocity({rb->Velocity().x, speedJump});
    if (CollisionHitLayer.Contains(layer)) {
        if (auto* damagable = FindOnEntityOrChildren<IDamagable>(target)) damagable->Hit(GetEntity());
        // Reads the speed after the ground hop: with a positive speedJump, a tornado that has just
        // hopped is already rising and is not bounced again.
        if (rb->Velocity().y < 0) rb->SetVelocity({rb->Velocity().x, speedJump});
    }
}

void Tornado::AE_WindSFX(int index) {
    // The index is set in the clip, so one outside the list plays nothing.
    if (index < 0 || index >= static_cast<int>(windSFX.size())) return;
    if (uSFX) uSFX->PlaySFX(windSFX[static_cast<size_t>(index)], true);
}

void Tornado::AE_Destroy() { GetWorld()->Destroy(GetEntity()); }

}  // namespace frost
