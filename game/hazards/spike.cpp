#include "game/hazards/spike.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/hazards/vertical_hit.h"
#include "game/shared/find_interface.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_main.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(Spike) {
    type.Field("uSFX", &Spike::uSFX)
        .Field("CollisionLayer", &Spike::CollisionLayer)
        .Field("hitSFX", &Spike::hitSFX)
        .Field("hitVFX", &Spike::hitVFX);
}

void Spike::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
}

bool Spike::StompedFromAbove(const fl::Entity& target) const {
    const UnitMain* owner = GetEntity()->GetComponentInParent<UnitMain>();
    return owner && StompingFromAbove(target, *owner->GetEntity());  // none: spikes of the level
}

void Spike::Touch(fl::Collider& other) {
    // Contacts keep arriving while a unit being hit has switched its own spikes off.
    if (!Enabled()) return;
    fl::Entity* target = other.GetEntity();
    if (!CollisionLayer.Contains(target->Layer())) return;
    // A unit's spikes give way to a foot coming down on it from above: the stomp wins
    // whichever of the two contacts the step reports first.
    if (StompedFromAbove(*target)) return;
    if (auto* damagable = FindOnEntity<IDamagable>(target)) damagable->Hit(GetEntity());
    if (uSFX) uSFX->PlaySFX(hitSFX, true);
    if (hitVFX) {
        fl::Vec3 p = GetEntity()->Position();
        GetWorld()->Instantiate(*hitVFX, p, {0, 0, 0});
    }
}

}  // namespace frost
