/*
 * Stuns a target on the chosen layers while it stays in the trigger, with a sound and an effect
 * for the contact.
 */
#include "game/hazards/gust.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/shared/find_interface.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(Gust) {
    type.Field("uSFX", &Gust::uSFX)
        .Field("CollisionLayer", &Gust::CollisionLayer)
        .Field("stunSFX", &Gust::stunSFX)
        .Field("stunVFX", &Gust::stunVFX);
}

void Gust::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
}

void Gust::OnTriggerStay(fl::Collider& other) {
    // A contact may still be delivered to a disabled gust.
    if (!Enabled()) return;
    fl::Entity* target = other.GetEntity();
    if (!CollisionLayer.Contains(target->Layer())) return;
    if (auto* stunnable = FindOnEntity<IStunnable>(target)) stunnable->Stun(GetEntity());
    // Sound and effect depend on the layer alone: a target without IStunnable sets them off too.
    if (uSFX) uSFX->PlaySFX(stunSFX, true);
    if (stunVFX) GetWorld()->Instantiate(*stunVFX, GetEntity()->Position(), {0, 0, 0});
}

}  // namespace frost
