/*
 * Moves a body chosen earlier to spawnPoint in one step, with a sound and optional effects at both
 * ends, then fades its sprite in. OnSpawn makes the jump and starts SetAlpha, and the two share
 * alpha, alphaTarget and srOwner. SetTarget has to supply the body before OnSpawn runs; otherwise
 * OnSpawn logs a warning and changes nothing.
 */
#include "game/world/teleport_body.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/sprite_renderer.h"
#include "game/units/unit_main.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(TeleportBody) {
    type.Field("originPoint", &TeleportBody::originPoint)
        .Field("spawnPoint", &TeleportBody::spawnPoint)
        .Field("speed", &TeleportBody::speed)
        .Field("originPointVFX", &TeleportBody::originPointVFX)
        .Field("destinationPointVFX", &TeleportBody::destinationPointVFX)
        .Field("teleportSFX", &TeleportBody::teleportSFX)
        .Field("uSFX", &TeleportBody::uSFX)
        .Op("OnSpawn", &TeleportBody::OnSpawn);
}

void TeleportBody::OnSpawn() {
    fl::Entity* body = bodyToTeleport.Get();
    if (!body || body->DestroyPending()) {
        fl::Log::Warning("Nothing to teleport");
        return;
    }
    if (!spawnPoint) {
        fl::Log::Error("TeleportBody on " + GetEntity()->Name() + " has no spawnPoint");
        return;
    }
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    if (uSFX) uSFX->PlaySFX(teleportSFX, true);
    if (originPointVFX)
        GetWorld()->Instantiate(*originPointVFX, (originPoint ? originPoint : GetEntity())->Position(), {});
    if (destinationPointVFX) GetWorld()->Instantiate(*destinationPointVFX, spawnPoint->Position(), {});

    body->SetPosition(spawnPoint->Position());
    auto* sr = body->GetComponent<fl::SpriteRenderer>();
    // A body without a renderer still teleports; the empty reference makes SetAlpha end at its
    // first check.
    srOwner = sr ? body : nullptr;
    alpha = 0;
    alphaTarget = 1;
    if (sr) sr->SetColor({1, 1, 1, 0});
    if (auto* main = body->GetComponent<UnitMain>(); main && main->rb) main->rb->SetVelocity({0, 0});
    // A fade left from an earlier spawn would step the same alpha alongside the new one.
    StopAllRoutines();
    StartRoutine(SetAlpha());
}

fl::Routine TeleportBody::SetAlpha() {
    for (;;) {
        fl::Entity* owner = srOwner.Get();
        auto* sr = owner ? owner->GetComponent<fl::SpriteRenderer>() : nullptr;
        if (!sr || std::fabs(alpha - alphaTarget) < 0.01f) break;
        // With speed 10 and a delta of 0.02, each pass closes a fifth of the gap: 0, 0.2, 0.36.
        // The clamp prevents overshoot.
        alpha = fl::Lerp(alpha, alphaTarget, fl::Clamp(fl::Time::DeltaTime() * speed, 0, 1));
        sr->SetColor({1, 1, 1, alpha});
        co_await fl::NextPhysicsStep();
    }
}

}  // namespace frost
