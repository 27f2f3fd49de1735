/*
 * Flies by the same launch and impact helpers as Bullet and decides its end in Contact. Freezing
 * is tried first, then hitting, so a target on both masks that refuses Frost can still be hurt.
 * Unlike a bullet, it is spent by anything on the hit layers, even when the blow is refused.
 */
#include "game/combat/snowball.h"

#include "engine/core/entity.h"
#include "engine/physics/body.h"
#include "game/units/unit_sfx.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/bullet.h"
#include "game/shared/find_interface.h"
#include "game/shared/shared_types.h"

namespace frost {

FL_DESCRIBE(Snowball) {
    type.Field("rb", &Snowball::rb)
        .Field("uSFX", &Snowball::uSFX)
        .Field("CollisionHitLayer", &Snowball::CollisionHitLayer)
        .Field("CollisionFrostLayer", &Snowball::CollisionFrostLayer)
        .Field("speedLinear", &Snowball::speedLinear)
        .Field("speedAngular", &Snowball::speedAngular)
        .Field("hitSFX", &Snowball::hitSFX)
        .Field("hitVFX", &Snowball::hitVFX)
        .Field("iceBlock", &Snowball::iceBlock);
}

void Snowball::OnStart() { projectile::Launch(*this, rb, uSFX, speedLinear, speedAngular); }

void Snowball::Contact(fl::Collider& other) {
    // Several contacts can arrive in one step; without this a second one could freeze again or
    // leave another ice block.
    if (GetEntity()->DestroyPending()) return;
    fl::Entity* target = other.GetEntity();
    const int layer = target->Layer();
    if (CollisionFrostLayer.Contains(layer)) {
        // Something already frozen uses the snowball up as well.
        auto* frostable = FindOnEntityOrChildren<IFrostable>(target);
        if (frostable && frostable->Frost(GetEntity())) {
            projectile::Impact(*this, uSFX, hitSFX, hitVFX.get());
            GetWorld()->Destroy(GetEntity());
            return;
        }
    }
    // A target on the frost layers alone that refused to freeze ends here, and the snowball flies
    // on.
    if (!CollisionHitLayer.Contains(layer)) return;
    projectile::Impact(*this, uSFX, hitSFX, hitVFX.get());
    auto* damagable = FindOnEntityOrChildren<IDamagable>(target);
    const bool taken = damagable && damagable->Hit(GetEntity());
    // Nothing to damage and a refused blow count alike; with no iceBlock set, nothing is left
    // behind.
    if (!taken && iceBlock) GetWorld()->Instantiate(*iceBlock, GetEntity()->Position(), {0, 0, 0});
    GetWorld()->Destroy(GetEntity());
}

}  // namespace frost
