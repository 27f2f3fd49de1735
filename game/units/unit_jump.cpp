/*
 * Runs a unit's jumps from the button press to the end of the rise. A press picks the kind of jump
 * from the current state and starts its clip; for first and wall jumps a clip event then raises a
 * flag, while the second jump raises its own at once. The end of the frame turns flags into a
 * take-off velocity and starts a routine that keeps up the speed for some physics steps before
 * handing the state back to the movement. Dropping through a platform is a separate path that
 * suspends collision with it. The physics step keeps the counters for late and early presses.
 */
#include "game/units/unit_jump.h"

#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/core/time.h"
#include "game/units/assist_options.h"
#include "game/units/move_surface_settings.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"
#include "game/units/unit_vfx.h"

namespace frost {

FL_DESCRIBE(UnitJump) {
    type.Field("uMain", &UnitJump::uMain)
        .Field("jumpIterationsNumDefault", &UnitJump::jumpIterationsNumDefault)
        .Field("defaultJumpSpeed", &UnitJump::defaultJumpSpeed)
        .Field("holdJumpSpeedDefault", &UnitJump::holdJumpSpeedDefault)
        .Field("allowDoubleJump", &UnitJump::allowDoubleJump)
        .Field("jumpSecondIterationsNum", &UnitJump::jumpSecondIterationsNum)
        .Field("secondJumpSpeed", &UnitJump::secondJumpSpeed)
        .Field("jumpWallIterationsNum", &UnitJump::jumpWallIterationsNum)
        .Field("WallJumpSpeed", &UnitJump::WallJumpSpeed)
        .Field("surfaceSettings", &UnitJump::surfaceSettings)
        .Op("OnJump", &UnitJump::OnJump)
        .Op("OnJumpDown", &UnitJump::OnJumpDown)
        .Op("OnJumpHit", &UnitJump::OnJumpHit)
        .Op("StopJump", &UnitJump::StopJump)
        .Op("AE_AddJumpForce", &UnitJump::AE_AddJumpForce)
        .Op("AE_AddWallJumpForce", &UnitJump::AE_AddWallJumpForce)
        .Op("SetDefaultJumpLimits", &UnitJump::SetDefaultJumpLimits);
}

UnitJump::UnitJump() {
    using enum UNITSTATE;
    statesReadyToJump = {IDLE, WALK};
    statesReadyToWallJump = {WALLSLIDE};
    statesReadyToSecondJump = {FALL, JUMP, WALLJUMP};
    statesJump = {SECONDJUMP, JUMP, WALLJUMP};
}

void UnitJump::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    // Working copies: surfaces scale these, and the defaults stay untouched so they can be
    // restored.
    jumpIterationsNum = jumpIterationsNumDefault;
    jumpSpeed = defaultJumpSpeed;
    holdJumpSpeed = holdJumpSpeedDefault;
}

// The hub reports missing pieces at creation; a unit without them does not jump.
bool UnitJump::Ready() const { return uMain && uMain->uState && uMain->rb && uMain->uCollisions && uMain->uMovement; }

void UnitJump::SetState(UNITSTATE s, const char* trigger) {
    uMain->uState->SetCurrentState(s);
    if (uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger(trigger);
}

// ---- buttons ------------------------------------------------------------------------------

bool UnitJump::CanJumpDown() const {
    // Callers check Ready first, because the state and movement are used here without a null test.
    const UnitState& st = *uMain->uState;
    return st.CurrentGroundedState() && st.OnPlatform() && uMain->uMovement->InputDirection().y < 0;
}

void UnitJump::OnJump(float value) {
    // The value is rounded, so 0.4 is a release and 0.6 a press. A release only clears the hold,
    // which ends the rise of a first jump at its next physics step.
    if (fl::NearestInt(value) <= 0) {
        jumpBttnHold = false;
        return;
    }
    jumpBttnHold = true;
    if (!Ready()) return;
    if (CanJumpDown()) {
        StartJumpDown();
        return;
    }
    const UNITSTATE s = uMain->uState->CurrentState();
    // The coyote test has to come before the second jump, because FALL allows both. A late press
    // at a ledge therefore counts as the first jump and leaves the second one available.
    if (IsIn(statesReadyToJump, s) || CoyoteJumpAllowed(s)) {
        stepsSinceGround = -1;
        SetState(UNITSTATE::JUMP, "Jump");  // the take-off waits for the clip's event
    } else if (allowDoubleJump && IsIn(statesReadyToSecondJump, s)) {
        if (!secondJumpDone) SecondJumpStart();
        else BufferJump();
    } else if (IsIn(statesReadyToWallJump, s)) {
        // The unit turns before the clip starts, since the clip's event takes the jump direction
        // from the facing.
        UnitMovement& mv = *uMain->uMovement;
        mv.SetCurrentDirection(mv.CurrentDirection() == DIRECTION::RIGHT ? DIRECTION::LEFT : DIRECTION::RIGHT);
        mv.RotateCharacter();
        SetState(UNITSTATE::WALLJUMP, "JumpWall");
    } else {
        BufferJump();
    }
}

// ---- assists ------------------------------------------------------------------------------

// Only a unit that walked off (not one that jumped or dropped) and only within the window.
bool UnitJump::CoyoteJumpAllowed(UNITSTATE s) const {
    const float window = AssistOptions::CoyoteTime();
    // With a window of 0.1 s and steps of 0.02 s, the fifth step of the fall still jumps and the
    // sixth (0.12 s) does not. The small margin keeps float rounding from losing the fifth.
    return window > 0 && s == UNITSTATE::FALL && stepsSinceGround >= 0 &&
           stepsSinceGround * fl::Time::FixedDeltaTime() <= window + 1e-4f;
}

void UnitJump::BufferJump() {
    // Only an airborne press is remembered; a later one restarts the count.
    if (AssistOptions::JumpBuffer() > 0 && !uMain->uState->CurrentGroundedState()) stepsSinceBuffered = 0;
}

void UnitJump::OnPhysicsStep() {
    if (!Ready()) return;
    const UNITSTATE s = uMain->uState->CurrentState();
    if (IsIn(statesReadyToJump, s)) {
        stepsSinceGround = 0;
        const bool buffered = stepsSinceBuffered >= 0 &&
                              stepsSinceBuffered * fl::Time::FixedDeltaTime() <= AssistOptions::JumpBuffer() + 1e-4f;
        // Used up on the first idle or walking step whether or not it was in time, so an old press
        // cannot fire later.
        stepsSinceBuffered = -1;
        if (buffered) {
            stepsSinceGround = -1;
            // If the button was released before landing the unit still takes off, but the hold is
            // already over, so the hop is short.
            SetState(UNITSTATE::JUMP, "Jump");
        }
        return;
    }
    // Only a fall that follows directly on standing or walking counts up. Any other state sets -1,
    // and a fall that begins at -1 stays there, so the end of a jump gives no coyote time.
    if (s == UNITSTATE::FALL && stepsSinceGround >= 0) ++stepsSinceGround;
    else if (s != UNITSTATE::FALL) stepsSinceGround = -1;
    if (stepsSinceBuffered >= 0) ++stepsSinceBuffered;
}

void UnitJump::OnJumpDown(float value) {
    if (fl::NearestInt(value) <= 0 || !Ready()) return;
    if (CanJumpDown()) StartJumpDown();
}

void UnitJump::OnJumpHit() {
    // A hit grants a fresh second jump even if one was already spent, and from any state.
    secondJumpDone = false;
    jumpBttnHold = false;
    if (Ready()) SecondJumpStart();
}

void UnitJump::SecondJumpStart() {
    SetState(UNITSTATE::SECONDJUMP, "JumpSecond");
    // No clip event is awaited here; the velocity goes on at the end of this frame.
    jumpSecondPerformed = true;
    // Effects of entry 0 whatever the ground: the jump starts in the air.
    if (surfaceSettings.empty()) return;
    const JumpSurfaceSettings& entry = surfaceSettings.front();
    if (uMain->uSFX) uMain->uSFX->PlaySFX(entry.jumpSecondSFX, true);
    if (uMain->uVFX && uMain->bc) {
        float h = uMain->bc->Bounds().half.y * 2;
        uMain->uVFX->SpawnVFX(entry.jumpSecondVFX, static_cast<int>(uMain->uMovement->CurrentDirection()), false, 0,
                              -h / 2);
    }
}

// ---- dropping through a platform ----------------------------------------------------------

void UnitJump::IgnorePlatform(bool ignore) {
    fl::Entity* p = platform.Get();
    fl::PhysicsWorld* physics = fl::PhysicsWorld::Of(GetWorld());
    if (!p || !physics) return;
    fl::Collider* own = GetEntity()->GetComponent<fl::Collider>();
    if (!own) return;
    // A tilemap platform carries one collider per chunk; the unit may stand on any of them.
    for (fl::Collider* theirs : p->GetComponents<fl::Collider>()) physics->IgnoreCollision(own, theirs, ignore);
}

void UnitJump::StartJumpDown() {
    // Kept separately, because the ground probe overwrites its own platform as soon as it finds
    // other ground.
    platform = uMain->uCollisions->Platform();
    IgnorePlatform(true);
    jumpingDown = true;
    SetState(UNITSTATE::JUMPDOWN, "Fall");
    StartRoutine(JumpDownRoutine());
}

fl::Routine UnitJump::JumpDownRoutine() {
    UnitState& st = *uMain->uState;
    UnitCollisions& probes = *uMain->uCollisions;
    // Collision stays off until the side rays have left the old platform; restoring it earlier
    // would put the unit back in contact while still inside.
    while (platform.Get() && probes.IsTouchingPlatform(platform.Get())) {
        // Landed on other ground while still inside the old platform.
        if (probes.IsTouchingNewPlatform(platform.Get()) && st.CurrentState() == UNITSTATE::JUMPDOWN &&
            st.PreviousState() != UNITSTATE::DEATH)
            st.SetCurrentState(UNITSTATE::IDLE);
        co_await fl::NextPhysicsStep();
    }
    // Still dropping once clear of the platform, so this becomes an ordinary fall. A landing or
    // another action meanwhile has changed the state and is left alone.
    if (st.CurrentState() == UNITSTATE::JUMPDOWN && st.PreviousState() != UNITSTATE::DEATH)
        st.SetCurrentState(UNITSTATE::FALL);
    IgnorePlatform(false);
    jumpingDown = false;
}

// ---- take-offs ----------------------------------------------------------------------------

void UnitJump::AE_AddJumpForce() {
    // Only a flag, so several events in one frame still give one take-off.
    jumpPerformed = true;
    if (!Ready()) return;
    // The animator moves on to its airborne pose; the state stays JUMP.
    if (uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger("Fall");
    const JumpSurfaceSettings* entry = FindSurfaceEntry(surfaceSettings, uMain->uState->SurfaceMaterial());
    if (!entry) return;
    if (uMain->uSFX) uMain->uSFX->PlaySFX(entry->jumpSFX, true);
    if (uMain->uVFX && uMain->bc) {
        float h = uMain->bc->Bounds().half.y * 2;
        float oy = uMain->bc->Offset().y;
        // A box 2 high with an offset of 0.4 gives -(1 - 0.2) = -0.8.
        uMain->uVFX->SpawnVFX(entry->jumpVFX, static_cast<int>(uMain->uMovement->CurrentDirection()), false, 0,
                              -(h / 2 - oy / 2));
    }
}

void UnitJump::AE_AddWallJumpForce() {
    if (!Ready()) return;
    // Already turned away from the wall by the button.
    wallJumpDirection = static_cast<int>(uMain->uMovement->CurrentDirection()) < 0 ? -1 : 1;
    jumpWallPerformed = true;
    const std::string& material = uMain->uState->SurfaceMaterial();
    // Unlike the first jump, an unlisted material has no fallback to entry 0 and stays silent;
    // several entries for one material all play.
    for (const JumpSurfaceSettings& entry : surfaceSettings) {
        if (material != MaterialName(entry.surfaceTag)) continue;
        if (uMain->uSFX) uMain->uSFX->PlaySFX(entry.jumpSFX, true);
        if (uMain->uVFX) uMain->uVFX->SpawnVFX(entry.wJumpVFX, wallJumpDirection, false, 0, 0);
    }
}

// Take-off velocities go on after the frame's animation events, once per frame.
void UnitJump::OnEndOfFrame() {
    if (!Ready()) return;
    fl::Body& rb = *uMain->rb;
    if (jumpPerformed) {
        rb.SetVelocity({rb.Velocity().x, jumpSpeed});
        StartRoutine(FirstJumpRoutine());
        jumpPerformed = false;
    }
    if (jumpWallPerformed) {
        // Replaces both components, while the other two jumps keep the horizontal speed. Facing
        // left, a speed of 6 becomes -6.
        rb.SetVelocity({WallJumpSpeed.x * wallJumpDirection, WallJumpSpeed.y});
        StartRoutine(WallJumpRoutine());
        jumpWallPerformed = false;
    }
    if (jumpSecondPerformed) {
        rb.SetVelocity({rb.Velocity().x, secondJumpSpeed});
        StartRoutine(SecondJumpRoutine());
        // Marked as spent only now, so a second jump cancelled by StopJump before the end of the
        // frame is still available.
        secondJumpDone = true;
        jumpSecondPerformed = false;
    }
}

// ---- jump routines: one step per physics step, the take-off speed acting for the first --

void UnitJump::ResetUnlessAttacking() {
    if (uMain->uState->CurrentState() != UNITSTATE::ATTACK) uMain->uMovement->ResetState();
}

fl::Routine UnitJump::FirstJumpRoutine() {
    fl::Body& rb = *uMain->rb;
    for (int i = 0;; ++i) {
        co_await fl::NextPhysicsStep();
        // With a limit of 3, the passes 0, 1 and 2 renew the speed and pass 3 leaves the loop.
        if (!jumpBttnHold || i >= jumpIterationsNum) break;
        if (IsIn(statesJump, uMain->uState->CurrentState())) rb.SetVelocity({rb.Velocity().x, holdJumpSpeed});
    }
    // Pending defaults are applied only after the hold, so this jump keeps its surface limits to
    // the end.
    if (restoreDefaults) {
        jumpIterationsNum = jumpIterationsNumDefault;
        jumpSpeed = defaultJumpSpeed;
        holdJumpSpeed = holdJumpSpeedDefault;
        restoreDefaults = false;
    }
    ResetUnlessAttacking();
}

fl::Routine UnitJump::SecondJumpRoutine() {
    fl::Body& rb = *uMain->rb;
    for (int i = 0;; ++i) {
        co_await fl::NextPhysicsStep();
        // The button is not consulted, so the length of a second jump does not depend on how long
        // it is held.
        if (i >= jumpSecondIterationsNum) break;
        if (IsIn(statesJump, uMain->uState->CurrentState())) rb.SetVelocity({rb.Velocity().x, secondJumpSpeed});
    }
    ResetUnlessAttacking();
}

fl::Routine UnitJump::WallJumpRoutine() {
    fl::Body& rb = *uMain->rb;
    for (int i = 0;; ++i) {
        co_await fl::NextPhysicsStep();
        if (i >= jumpWallIterationsNum) break;
        if (IsIn(statesJump, uMain->uState->CurrentState()))
            rb.SetVelocity({WallJumpSpeed.x * wallJumpDirection, WallJumpSpeed.y});
    }
    // Resets even during an attack, unlike the other two routines.
    uMain->uMovement->ResetState();
}

// ---- stop and surface limits --------------------------------------------------------------

void UnitJump::StopJump() {
    // Cleared before the Ready test, so that no pending take-off can undo the stop at the end of
    // the frame.
    jumpBttnHold = false;
    jumpPerformed = false;
    jumpWallPerformed = false;
    jumpSecondPerformed = false;
    if (!Ready()) return;
    fl::Body& rb = *uMain->rb;
    rb.SetVelocity({rb.Velocity().x, 0});
    StopAllRoutines();
    // A drop cut short must not leave the unit unable to stand on that platform again.
    if (jumpingDown) {
        IgnorePlatform(false);
        jumpingDown = false;
    }
    UNITSTATE s = uMain->uState->CurrentState();
    // An attack or a hurt reaction keeps its state; anything else becomes a fall.
    if (s != UNITSTATE::ATTACK && s != UNITSTATE::HURT) uMain->uState->SetCurrentState(UNITSTATE::FALL);
}

void UnitJump::SetSurfaceJumpLimits(float jumpNum, float jumpSpeedMultiplexer) {
    // A factor, not a count: 5 turns 3 hold steps into 15, and 0.5 turns 5 into 2 because the cast
    // drops the fraction.
    jumpIterationsNum = static_cast<int>(jumpIterationsNum * jumpNum);
    jumpSpeed *= jumpSpeedMultiplexer;
    holdJumpSpeed *= jumpSpeedMultiplexer;
}

}  // namespace frost
