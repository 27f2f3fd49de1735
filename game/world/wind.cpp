/*
 * Runs a two-state wind cycle and hands its strength to units in the trigger area. OnUpdate ramps
 * currentSpeed up while isOn holds and down otherwise, then ShowStrength turns it into the
 * visual's opacity. The trigger callbacks read that speed on stay and clear the unit's wind on
 * exit.
 */
#include "game/world/wind.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(Wind) {
    type.Field("CollisionLayer", &Wind::CollisionLayer)
        .Field("direction", &Wind::direction)
        .Field("maxSpeed", &Wind::maxSpeed)
        .Field("onDuration", &Wind::onDuration)
        .Field("offDuration", &Wind::offDuration)
        .Field("onAcc", &Wind::onAcc)
        .Field("offAcc", &Wind::offAcc)
        .Field("inflictor", &Wind::inflictor)
        .Field("gustSFX", &Wind::gustSFX)
        .Field("gustVisual", &Wind::gustVisual);
}

void Wind::OnCreate() {
    if (!inflictor) inflictor = GetEntity();
}

void Wind::OnUpdate() {
    const float now = fl::Time::GameTime();
    const float dt = fl::Time::DeltaTime();
    if (isOn) {
        // With the default values the speed climbs 2 per second, reaches 5 after 2.5 s and holds
        // for the last 0.5 s.
        if (now - lastOnTime < onDuration) {
            currentSpeed = std::min(currentSpeed + onAcc * dt, maxSpeed);
        } else {
            isOn = false;
            lastOffTime = now;
        }
    }
    // Tested afresh instead of with else, so the frame that ends a gust also takes its first step
    // of decay. At the start isOn is false and lastOffTime is 0, so the first gust waits until
    // game time reaches offDuration.
    if (!isOn) {
        if (now - lastOffTime < offDuration) {
            currentSpeed = std::max(currentSpeed - offAcc * dt, 0.0f);
        } else {
            isOn = true;
            lastOnTime = now;
            if (auto* sfx = GetEntity()->GetComponent<UnitSFX>()) sfx->PlaySFX(gustSFX, true);
        }
    }
    ShowStrength();
}

void Wind::ShowStrength() {
    if (!gustVisual) return;
    // A maxSpeed of zero gives a fully transparent visual instead of a division by zero.
    const float share = maxSpeed > 0 ? currentSpeed / maxSpeed : 0;
    for (auto* sr : gustVisual->GetComponentsInChildren<fl::SpriteRenderer>(true)) {
        fl::Color c = sr->GetColor();
        c.a = share;
        sr->SetColor(c);
    }
}

// Units are reached through a 2D trigger area, the physics the level's units live in.
void Wind::OnTriggerStay(fl::Collider& other) {
    fl::Entity* unit = other.BodyEntity();
    if (!unit || !CollisionLayer.Contains(unit->Layer())) return;
    auto* main = unit->GetComponent<UnitMain>();
    if (main && main->uMovement) main->uMovement->SetWindForce(currentSpeed);
}

void Wind::OnTriggerExit(fl::Collider& other) {
    fl::Entity* unit = other.BodyEntity();
    if (!unit || !CollisionLayer.Contains(unit->Layer())) return;
    auto* main = unit->GetComponent<UnitMain>();
    if (!main || !main->uMovement) return;
    main->uMovement->SetWindEnabled(false);
    // The movement keeps whatever wind it was last given; a unit that has left the zone
    // must walk at its own speed again.
    main->uMovement->SetWindForce(0);
}

}  // namespace frost
