/*
 * Turns a blow into knockback, then into blinking or death. Hit and Stun record the source and the
 * kind of blow before HitSequence judges it. An accepted blow that does not kill leaves that
 * record set for Blink, which clears it at its end and switches the unit's own contact damage back
 * on. A killing hit triggers the Death animation instead; AE_Death then starts DeathAnimation,
 * which waits for ground before the state becomes DEATH.
 */
#include "game/combat/unit_hurt.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/hazards/spike.h"
#include "game/hazards/vertical_hit.h"
#include "game/shared/find_interface.h"
#include "game/units/camera_shake.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(UnitHurt) {
    type.Field("uMain", &UnitHurt::uMain)
        .Field("knockBackForce", &UnitHurt::knockBackForce)
        .Field("iTime", &UnitHurt::iTime)
        .Field("stunMultiplier", &UnitHurt::stunMultiplier)
        .Field("maxHealth", &UnitHurt::maxHealth)
        .Field("offTime", &UnitHurt::offTime)
        .Field("onTime", &UnitHurt::onTime)
        .Field("offAlpha", &UnitHurt::offAlpha)
        .Field("stunSFX", &UnitHurt::stunSFX)
        .Field("hurtSFX", &UnitHurt::hurtSFX)
        .Field("deathSFX", &UnitHurt::deathSFX)
        .Field("deadLayer", &UnitHurt::deadLayer)
        .Field("shakeSettings", &UnitHurt::shakeSettings)
        .Op("AE_StopHurt", &UnitHurt::AE_StopHurt)
        .Op("AE_Death", &UnitHurt::AE_Death);
}

void UnitHurt::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    if (!uMain) fl::Log::Warning("No UnitMain component found on " + GetEntity()->Name());
    currentHealth = maxHealth;
}

bool UnitHurt::Hit(Entity* source) {
    // The blow being processed must not land twice (a bullet overlapping for several steps).
    if (source == hitObject.Get()) return false;
    TakeSource(source, false);
    return HitSequence(source);
}

bool UnitHurt::Stun(Entity* source) {
    if (source == hitObject.Get()) return false;
    TakeSource(source, true);
    return HitSequence(source);
}

void UnitHurt::TakeSource(Entity* source, bool stun) {
    hitObject = source;
    isStunned = stun;
    isHited = !stun;
}

void UnitHurt::ClearHit() {
    hitObject = nullptr;
    isStunned = false;
    isHited = false;
}

bool UnitHurt::HitSequence(Entity* source) {
    if (!uMain || !uMain->uState) {
        ClearHit();
        return false;
    }
    UnitState& st = *uMain->uState;
    const float now = fl::Time::GameTime();
    // With iTime 1, a hit accepted at 5.0 shuts out further hits until 6.0. Stuns pass because
    // isHited is false for them, yet they also set lastHitTime and so delay the next hit.
    const bool invulnerable = isHited && lastHitTime > 0 && now < lastHitTime + iTime;
    if (invulnerable || !IsIn(st.StatesReadyToHurt(), st.CurrentState())) {
        // If the refused source stayed in hitObject, its next blow would be turned away before any
        // timing was checked.
        ClearHit();
        return false;
    }

    lastHitTime = now;
    fl::Entity& self = *GetEntity();
    // A missing source counts as level with the unit.
    const float sourceX = source ? source->Position().x : self.Position().x;
    // The sign points away from the source: source at x 2 and unit at x 5 give 1, so the default
    // force becomes velocity (3, 4). An equal x gives -1.
    incomeAttackDirection = sourceX < self.Position().x ? 1 : -1;
    if (uMain->rb) uMain->rb->SetVelocity({knockBackForce.x * incomeAttackDirection, knockBackForce.y});
    if (IsVisible() && shakeSettings) CameraShake::ShakeInstance(*shakeSettings);

    // A Blink left over from an earlier blow would switch the contact children on and clear the
    // new source when it ended.
    StopAllRoutines();
    // The unit's own spikes and stomp trigger must not strike back while it is being hit.
    EnableContactChildren(false);

    if (isStunned) {
        PlaySFX(stunSFX);
        StartRoutine(Blink());
        return true;
    }

    --currentHealth;
    ++heartsLost;
    lastHeartTakenBy = source ? source->Name() : std::string();
    if (currentHealth >= 1) {
        PlaySFX(hurtSFX);
        st.SetCurrentState(UNITSTATE::HURT);
        if (uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger("Hurt");
        StartRoutine(Blink());
    }
    // Exactly 0 leads on to the death steps: 3 to 2 stops here, 1 to 0 continues, and 0 to -1 does
    // not start them again.
    if (currentHealth != 0) return true;

    PlaySFX(deathSFX);
    st.SetFlying(false);
    MoveToDeadLayer();
    // HURT, not DEATH, while the body falls: PlayerDead acts once it sees DEATH, so that state is
    // left to DeathAnimation.
    st.SetCurrentState(UNITSTATE::HURT);
    if (uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger("Death");
    return true;
}

bool UnitHurt::IsVisible() const {
    const fl::Renderer* renderer = GetEntity()->GetComponent<fl::Renderer>();
    return renderer && renderer->IsVisible();
}

void UnitHurt::AE_StopHurt() {
    if (uMain && uMain->uMovement) uMain->uMovement->ResetState();
}

void UnitHurt::AE_Death() {
    if (uMain && uMain->uState && uMain->uState->Flying()) {
        uMain->uState->SetFlying(false);
        if (uMain->uMovement) uMain->uMovement->SetGravityScale(4);
    }
    StartRoutine(DeathAnimation());
}

void UnitHurt::EnableContactChildren(bool enabled) {
    if (auto* spike = FindOnEntityOrChildren<Spike>(GetEntity())) spike->SetEnabled(enabled);
    if (auto* stomp = FindOnEntityOrChildren<VerticalHit>(GetEntity())) stomp->SetEnabled(enabled);
}

void UnitHurt::MoveToDeadLayer() {
    if (deadLayer.Empty()) {
        fl::Log::Warning("UnitHurt on " + GetEntity()->Name() + ": no dead layer set; the unit keeps its layer");
        return;
    }
    // Turns the mask's single bit into a layer index: bits 256 gives 8. An empty mask must be
    // caught first, since log2(0) is minus infinity and has no int value.
    GetEntity()->SetLayer(static_cast<int>(std::log2(static_cast<double>(deadLayer.bits))));
}

void UnitHurt::PlaySFX(const std::string& path) {
    if (uMain && uMain->uSFX) uMain->uSFX->PlaySFX(path, true);
}

void UnitHurt::SetSpriteColor(fl::Color c) {
    if (auto* sprite = GetEntity()->GetComponent<fl::SpriteRenderer>()) sprite->SetColor(c);
}

bool UnitHurt::BlinkGoesOn() const {
    const float now = fl::Time::GameTime();
    return (isHited && now < lastHitTime + iTime) || (isStunned && now < lastHitTime + iTime * stunMultiplier);
}

// The window is tested only between waits, so the blink may overrun by part of a phase and end
// dimmed, hence the final reset to full white.
fl::Routine UnitHurt::Blink() {
    bool dimmed = true;
    while (BlinkGoesOn()) {
        SetSpriteColor(dimmed ? fl::Color{1, 1, 1, offAlpha} : fl::Color{1, 1, 1, 1});
        co_await fl::WaitSeconds(dimmed ? offTime : onTime);
        dimmed = !dimmed;
    }
    co_await fl::NextPhysicsStep();
    EnableContactChildren(true);
    ClearHit();
    SetSpriteColor({1, 1, 1, 1});
}

// Past the loop uMain and uState are known to be set; without them the routine keeps waiting.
fl::Routine UnitHurt::DeathAnimation() {
    while (!uMain || !uMain->uState || !uMain->uState->CurrentGroundedState()) co_await fl::NextPhysicsStep();
    uMain->uState->SetCurrentState(UNITSTATE::DEATH);
    if (uMain->rb) uMain->rb->SetVelocity({0, 0});
    MoveToDeadLayer();
}

}  // namespace frost
