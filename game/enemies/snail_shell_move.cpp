/*
 * Drives a shell that slides at walking speed for a set number of physics steps and bounces off
 * walls. AE_MoveStart zeroes constantVelocityCount to start a slide, OnPhysicsStep counts it up,
 * and HitShell puts it straight to its limit to stop. OnUpdate handles bounces and input and keeps
 * the hitBC collider in line with the unit's state.
 */
#include "game/enemies/snail_shell_move.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(SnailShellMove) {
    type.Field("uMain", &SnailShellMove::uMain)
        .Field("simpleMoveDirection", &SnailShellMove::simpleMoveDirection)
        .Field("constantVelocityUpdatesNum", &SnailShellMove::constantVelocityUpdatesNum)
        .Field("hitBC", &SnailShellMove::hitBC)
        .Field("wallHitSFX", &SnailShellMove::wallHitSFX)
        .Field("runSFX", &SnailShellMove::runSFX)
        .Op("HitShell", &SnailShellMove::HitShell)
        .Op("AE_MoveStart", &SnailShellMove::AE_MoveStart)
        .Op("AE_HurtEnd", &SnailShellMove::AE_HurtEnd)
        .Op("AE_HitEnd", &SnailShellMove::AE_HitEnd)
        .Op("AE_RunSFX", &SnailShellMove::AE_RunSFX);
}

namespace {

// Zero counts as positive, as a kick from straight above sends the shell right.
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

}  // namespace

// Covers the parts used without a check afterwards; animator, sound and collision probes are
// optional and tested where they are used.
bool SnailShellMove::Ready() const { return uMain && uMain->uState && uMain->uMovement && uMain->rb; }

void SnailShellMove::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    constantVelocityCount = constantVelocityUpdatesNum;  // at rest
    if (hitBC) hitBC->SetEnabled(false);
}

// Callers must have passed Ready, as uMain and its state are used unchecked.
void SnailShellMove::SetState(UNITSTATE state, const char* trigger) {
    uMain->uState->SetCurrentState(state);
    if (uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger(trigger);
}

// Stops the slide without the switch to IDLE, which belongs to a slide that runs its full count.
void SnailShellMove::HitShell() {
    constantVelocityCount = constantVelocityUpdatesNum;
    if (hitBC) hitBC->SetEnabled(false);
}

void SnailShellMove::AE_MoveStart() {
    if (!Ready()) return;
    // The direction comes from the speed the body already has, so the shell slides on the way it
    // was knocked.
    simpleMoveDirection = {Sign(uMain->rb->Velocity().x), 0};
    constantVelocityCount = 0;
}

void SnailShellMove::AE_HurtEnd() {
    if (Ready()) SetState(UNITSTATE::WALK, "Walk");
}

void SnailShellMove::AE_HitEnd() {
    if (Ready()) SetState(UNITSTATE::WALK, "Walk");
}

void SnailShellMove::AE_RunSFX() {
    if (uMain && uMain->uSFX) uMain->uSFX->PlaySFX(runSFX, true);
}

void SnailShellMove::OnPhysicsStep() {
    if (!Ready() || !Sliding()) return;
    fl::Body& rb = *uMain->rb;
    // The horizontal speed is renewed each step so that friction cannot slow the slide; the
    // vertical one is left to gravity.
    rb.SetVelocity({simpleMoveDirection.x * uMain->uMovement->WalkSpeed(), rb.Velocity().y});
    // With a limit of 3, the third step after AE_MoveStart ends the slide and sets IDLE once.
    if (++constantVelocityCount == constantVelocityUpdatesNum) SetState(UNITSTATE::IDLE, "Idle");
}

void SnailShellMove::OnUpdate() {
    if (!Ready()) return;
    if (Sliding())
        MoveStep();
    else
        uMain->uMovement->OnMove({0, 0}, MOVESOURCE::TACTICS);
    // Read after MoveStep, which may just have set HURT. States other than IDLE and WALK leave the
    // collider as it is.
    const UNITSTATE s = uMain->uState->CurrentState();
    if (hitBC && s == UNITSTATE::IDLE) hitBC->SetEnabled(false);
    if (hitBC && s == UNITSTATE::WALK) hitBC->SetEnabled(true);
}

// A wall on the side the shell slides towards, whichever way the shell faces.
bool SnailShellMove::ObstacleAhead() const {
    if (!uMain->uCollisions) return false;
    UnitCollisions& probes = *uMain->uCollisions;
    // The product is positive when the shell moves the way it faces. Moving right with a direction
    // of -1 gives -1, so the probe at its back is the one that counts.
    const float along = Sign(uMain->rb->Velocity().x) * static_cast<float>(uMain->uMovement->CurrentDirection());
    return (probes.WallInFrontX() && along > 0) || (probes.WallInBackX() && along < 0);
}

void SnailShellMove::MoveStep() {
    fl::Body& rb = *uMain->rb;
    // The flag allows one bounce per contact; otherwise a shell still at the wall would flip its
    // direction frame after frame.
    if (!obstacleFind && ObstacleAhead()) {
        simpleMoveDirection = -simpleMoveDirection;
        SetState(UNITSTATE::HURT, "Hit");
        const float walk = uMain->uMovement->WalkSpeed();
        // The sign comes from the new direction alone. Sliding right at 4 with a walk speed of 4
        // turns into (-4.4, 2), a small hop off the wall.
        rb.SetVelocity({simpleMoveDirection.x * std::fabs(rb.Velocity().x) * 1.1f, walk * 0.5f});
        if (uMain->uSFX) uMain->uSFX->PlaySFX(wallHitSFX, true);
    }
    obstacleFind = ObstacleAhead();
    uMain->uMovement->OnMove(simpleMoveDirection, MOVESOURCE::TACTICS);
}

}  // namespace frost
