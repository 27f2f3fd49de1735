/*
 * Gives a projectile its flight once at start, then judges its contacts until one ends it. OnStart
 * hands the component's own fields to projectile::Launch, which fills in missing parts and sets
 * the body moving. Trigger enter and stay both reach Contact, which filters by layer, offers the
 * blow and, unless it is refused, plays the impact and destroys the entity.
 */
#include "game/combat/bullet.h"

#include "engine/core/entity.h"
#include "engine/physics/body.h"
#include "game/units/unit_sfx.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "game/combat/launch.h"
#include "game/shared/find_interface.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(Bullet) {
    type.Field("rb", &Bullet::rb)
        .Field("uSFX", &Bullet::uSFX)
        .Field("CollisionLayer", &Bullet::CollisionLayer)
        .Field("speedLinear", &Bullet::speedLinear)
        .Field("speedAngular", &Bullet::speedAngular)
        .Field("hitSFX", &Bullet::hitSFX)
        .Field("hitVFX", &Bullet::hitVFX);
}

namespace projectile {

// rb and uSFX refer to the caller's fields, so parts found here stay cached for the later impact;
// parts already set are kept.
void Launch(fl::Component& self, fl::Body*& rb, UnitSFX*& uSFX, float speedLinear, float speedAngular) {
    fl::Entity& e = *self.GetEntity();
    if (!rb) rb = e.GetComponent<fl::Body>();
    if (!uSFX) uSFX = e.GetComponent<UnitSFX>();
    if (!rb) {
        fl::Log::Warning("No Rigidbody component found on " + e.Name());
        return;
    }
    rb->SetVelocity(LaunchVelocity(e, speedLinear));
    // The spin varies per launch: a speedAngular of 3 gives 1.5 to 6 degrees per second.
    rb->SetAngularVelocity(fl::Random::Range(0.5f * speedAngular, 2.0f * speedAngular));
}

void Impact(fl::Component& self, UnitSFX* uSFX, const std::string& hitSFX, const fl::Template* hitVFX) {
    if (uSFX) uSFX->PlaySFX(hitSFX, true);
    if (hitVFX) {
        const fl::Vec3 p = self.GetEntity()->Position();
        self.GetWorld()->Instantiate(*hitVFX, p, {0, 0, static_cast<float>(fl::Random::Decoration().Range(0, 360))});
    }
}

}  // namespace projectile

void Bullet::OnStart() { projectile::Launch(*this, rb, uSFX, speedLinear, speedAngular); }

void Bullet::Contact(fl::Collider& other) {
    // Spent: contacts of the rest of this step must not strike again.
    if (GetEntity()->DestroyPending()) return;
    fl::Entity* target = other.GetEntity();
    if (!CollisionLayer.Contains(target->Layer())) return;
    auto* damagable = FindOnEntityOrChildren<IDamagable>(target);
    // A refusal leaves the bullet alive, and OnTriggerStay offers the blow again while the two
    // overlap.
    if (damagable && !damagable->Hit(GetEntity())) return;
    projectile::Impact(*this, uSFX, hitSFX, hitVFX.get());
    GetWorld()->Destroy(GetEntity());
}

}  // namespace frost
