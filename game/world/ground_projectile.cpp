/*
 * Gives a piece of debris one randomised launch, then hands it to a routine that waits out the
 * climb, fades the sprite and destroys the entity. The launch reads the entity's rotation, so that
 * must be set before the first activation.
 */
#include "game/world/ground_projectile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/sprite_renderer.h"

namespace frost {

FL_DESCRIBE(GroundProjectile) {
    type.Field("sr", &GroundProjectile::sr)
        .Field("rb", &GroundProjectile::rb)
        .Field("speedLinear", &GroundProjectile::speedLinear)
        .Field("speedAngular", &GroundProjectile::speedAngular)
        .Field("fadeOutSpeed", &GroundProjectile::fadeOutSpeed)
        .Field("sprites", &GroundProjectile::sprites);
}

void GroundProjectile::OnStart() {
    if (!sr) sr = GetEntity()->GetComponent<fl::SpriteRenderer>();
    if (!rb) rb = GetEntity()->GetComponent<fl::Body>();
    // The upper bound is exclusive, so the list's size is a valid limit; an empty list keeps the
    // sprite already set.
    if (sr && !sprites.empty())
        sr->SetSprite(sprites[static_cast<size_t>(fl::Random::Decoration().Range(0, static_cast<int>(sprites.size())))]);
    speedLinear *= fl::Random::Decoration().Range(0.75f, 1.25f);
    fadeOutSpeed *= fl::Random::Decoration().Range(0.75f, 1.25f);
    float spin = fl::Random::Decoration().Range(0.5f, 1.5f) * speedAngular;
    float sign = fl::Random::Decoration().Range(0, 2) == 0 ? -1.0f : 1.0f;
    if (rb) {
        rb->SetAngularVelocity(spin * sign);
        // A piece turned to 90 degrees goes straight up; below 90 it leaves to the right, above to
        // the left.
        float theta = GetEntity()->RotationZ() * fl::kDegToRad;
        rb->SetVelocity({speedLinear * std::cos(theta), speedLinear * std::sin(theta)});
    }
    StartRoutine(SetAlpha());
}

fl::Routine GroundProjectile::SetAlpha() {
    // Without a renderer alpha still counts down from 1 and times the removal.
    float alpha = sr ? sr->GetColor().a : 1.0f;
    // Rising pieces stay solid; the fade starts at the top of the arc.
    while (rb && rb->Velocity().y > 0) co_await fl::NextPhysicsStep();
    // Each step removes a share of what is left, so alpha only nears zero; the 0.1 cutoff ends the
    // fade.
    while (GetEntity()->ActiveInHierarchy() && std::fabs(alpha) > 0.1f) {
        // At fadeOutSpeed 5 and a 0.02 s delta the share is 0.1: alpha goes 1, 0.9, 0.81. The
        // clamp stops a long frame from pushing alpha below zero.
        float t = std::clamp(fl::Time::DeltaTime() * fadeOutSpeed, 0.0f, 1.0f);
        alpha = alpha + (0.0f - alpha) * t;
        if (sr) sr->SetColor({1, 1, 1, alpha});
        co_await fl::NextPhysicsStep();
    }
    GetWorld()->Destroy(GetEntity());
}

}  // namespace frost
