/*
 * Turns a unit's stored input into facing, state, animation and velocity. OnMove records the wish;
 * OnUpdate refreshes the ground state, handles landing, facing and wall slides and picks the clip,
 * while OnPhysicsStep refreshes the ground state again and writes the velocity. Both reach the
 * unit's other parts through uMain and stop early when a required one is absent. UnitState ties
 * the two halves together: frame code changes the state, and CalculateSpeed chooses its rules by
 * it. Within a frame the ground state must come first, because landing, sliding and the run
 * animation read it.
 */
#include "game/units/unit_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_jump.h"
#include "game/units/unit_main.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"
#include "game/units/unit_vfx.h"

namespace frost {

// OnMove is overloaded, so its address needs the cast to select the form that takes a vector
// alone.
FL_DESCRIBE(UnitMovement) {
    type.Field("uMain", &UnitMovement::uMain)
        .Field("uJump", &UnitMovement::uJump)
        .Field("enableMovement", &UnitMovement::enableMovement)
        .Field("globalGravity", &UnitMovement::globalGravity)
        .Field("gravityScale", &UnitMovement::gravityScale)
        .Field("defaultWalkSpeed", &UnitMovement::defaultWalkSpeed)
        .Field("defaultWalkAcceleration", &UnitMovement::defaultWalkAcceleration)
        .Field("defaultWalkOffAcceleration", &UnitMovement::defaultWalkOffAcceleration)
        .Field("AirAcceleration", &UnitMovement::AirAcceleration)
        .Field("currentDirection", &UnitMovement::currentDirection)
        .Field("changeDirection", &UnitMovement::changeDirection)
        .Field("surfaceSettings", &UnitMovement::surfaceSettings)
        .Field("wallSlideFallSpeed", &UnitMovement::wallSlideFallSpeed)
        .Op("OnMove", static_cast<void (UnitMovement::*)(fl::Vec2)>(&UnitMovement::OnMove))
        .Op("AE_Footstep", &UnitMovement::AE_Footstep)
        .Op("OffGroundAnimaion", &UnitMovement::OffGroundAnimaion)
        .Op("ResetState", &UnitMovement::ResetState)
        .Op("RotateCharacter", &UnitMovement::RotateCharacter)
        .Op("ReverseDirection", &UnitMovement::ReverseDirection)
        .Op("SetWindForce", &UnitMovement::SetWindForce);
}

namespace {

// Zero counts as right, so callers check that there is input before asking.
DIRECTION DirectionOf(float sign) { return sign < 0 ? DIRECTION::LEFT : DIRECTION::RIGHT; }

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------

void UnitMovement::OnEnable() { fl::SceneManager::OnSceneLoaded.Add(this, &UnitMovement::HandleSceneLoaded); }

// Must mirror OnEnable, or the scene event would keep calling a disabled component. While
// disabled, the unit also misses the reset of enableMovement.
void UnitMovement::OnDisable() { fl::SceneManager::OnSceneLoaded.Remove(this, &UnitMovement::HandleSceneLoaded); }

// Movement switched off for a cut scene or a finish comes back with the next scene.
void UnitMovement::HandleSceneLoaded(const std::string&, int) { enableMovement = true; }

void UnitMovement::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    if (!uJump) uJump = GetEntity()->GetComponent<UnitJump>();
    // A unit authored facing right keeps its authored rotation.
    if (currentDirection == DIRECTION::LEFT) RotateCharacter();
    // The working limits start as copies. A later change to a default field has no effect on
    // walking until one of the SetSurfaceSpeed methods copies it again.
    walkSpeed = defaultWalkSpeed;
    walkAcceleration = defaultWalkAcceleration;
    walkOffAcceleration = defaultWalkOffAcceleration;
}

// The hub reports missing pieces at creation; a unit without them just stands still.
bool UnitMovement::Ready() const { return uMain && uMain->uState && uMain->rb && uMain->uCollisions; }

// ---- input --------------------------------------------------------------------------------

void UnitMovement::OnMove(fl::Vec2 value, MOVESOURCE source) {
    // The x input is rounded for every source, y for the player alone. Walking speed uses x only.
    float x = fl::Nearest(value.x);
    float y = source == MOVESOURCE::PLAYER ? fl::Nearest(value.y) : value.y;
    inputDirection = {x, y};
    moveX = std::fabs(x) > 0.1f;
}

void UnitMovement::UpdateDirection() {
    moveX = std::fabs(inputDirection.x) > 0.1f;
    if (moveX) SetDirection(DirectionOf(fl::Nearest(inputDirection.x)));
}

// ---- facing -------------------------------------------------------------------------------

void UnitMovement::SetDirection(DIRECTION dir) {
    // A unit with a fixed facing ignores input here, but ReverseDirection does not ask this flag
    // and still turns it.
    if (!changeDirection) return;
    if (uMain && uMain->uState) {
        if (IsIn(uMain->uState->StatesNoRotate(), uMain->uState->CurrentState())) return;
    }
    // The wish is stored even if the body cannot turn yet, so probes and PressingForward use the
    // new side at once. previousDirection remembers what the body shows: with LEFT wanted and
    // RIGHT shown the turn stays pending, and pressing right again cancels it.
    currentDirection = dir;
    if (dir == previousDirection) return;
    // Outside the turning states the body waits; the next call in such a state turns it.
    if (uMain && uMain->uState && IsIn(uMain->uState->StatesReadyToRotate(), uMain->uState->CurrentState()))
        RotateCharacter();
}

void UnitMovement::ReverseDirection() {
    currentDirection = currentDirection == DIRECTION::RIGHT ? DIRECTION::LEFT : DIRECTION::RIGHT;
    RotateCharacter();
}

// A half turn about y rather than a negative scale, so probes and hit triggers turn too.
void UnitMovement::RotateCharacter() {
    // A rider of a mirrored carrier (a cloud drifting left) faces the world's way, not its own.
    const fl::Entity* carrier = GetEntity()->Parent();
    // Two mirrorings cancel out: facing LEFT on a mirrored carrier gives 0 degrees, facing RIGHT
    // on it gives 180.
    const bool flipped = (currentDirection == DIRECTION::LEFT) != (carrier && carrier->Mirrored());
    fl::Vec3 want{0, flipped ? 180.0f : 0.0f, 0};
    fl::Vec3 now = GetEntity()->LocalEuler();
    // The angles are compared with the entity's real rotation, not with previousDirection, so a
    // changed carrier is corrected too, and an unchanged rotation is not written again.
    if (now.x != want.x || now.y != want.y || now.z != want.z) GetEntity()->SetLocalEuler(want);
    previousDirection = currentDirection;
}

// ---- states -------------------------------------------------------------------------------

void UnitMovement::SetState(UNITSTATE s, const char* trigger) {
    // Needs uMain and its uState, which callers ensure through Ready. Calling it every frame with
    // the same trigger is fine, since UnitAnimator ignores a repeat.
    uMain->uState->SetCurrentState(s);
    if (uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger(trigger);
}

void UnitMovement::ResetState() {
    if (!Ready()) return;
    UnitState& st = *uMain->uState;
    // Death is final here: neither the layer nor the state of a dead unit is reset.
    if (st.CurrentState() == UNITSTATE::DEATH) return;
    GetEntity()->SetLayer(st.DefaultLayer());
    if (st.CurrentGroundedState() || st.Flying())
        SetState(UNITSTATE::IDLE, "Idle");
    else
        SetState(UNITSTATE::FALL, "Fall");
    // Comes after the state change, because SetDirection decides by the new state whether the body
    // may turn.
    UpdateDirection();
}

void UnitMovement::OffGroundAnimaion() {
    ResetState();
    // Turns the body without asking the state lists, so a pending turn is carried out now.
    RotateCharacter();
}

// Factors apply to the defaults, not to the current values, so entering a zone twice does not
// compound: a default of 10 with factor 0.3 gives 3 both times. With several zones, the last call
// wins.
void UnitMovement::SetSurfaceSpeedLimits(float speed, float acceleration, float accelerationOff) {
    walkSpeed = defaultWalkSpeed * speed;
    walkAcceleration = defaultWalkAcceleration * acceleration;
    walkOffAcceleration = defaultWalkOffAcceleration * accelerationOff;
}

void UnitMovement::SetSurfaceSpeedDefaults() {
    walkSpeed = defaultWalkSpeed;
    walkAcceleration = defaultWalkAcceleration;
    walkOffAcceleration = defaultWalkOffAcceleration;
}

// ---- per frame ----------------------------------------------------------------------------

void UnitMovement::OnUpdate() {
    if (!enableMovement || !Ready()) return;
    UnitState& st = *uMain->uState;
    // A frozen unit drops like a loose block, under the engine's gravity.
    if (st.CurrentState() == UNITSTATE::FREEZED) {
        uMain->rb->SetGravityScale(3);
        return;
    }
    // CalculateSpeed adds its own gravity to the velocity, so the engine's must be off or the unit
    // would fall under both.
    uMain->rb->SetGravityScale(0);

    SetActualGroundState();
    // Touching ground gives the second jump back. This uses the corrected ground state, so the
    // first frames of a jump, with the feet still near the floor, do not count.
    if (uJump && st.CurrentGroundedState()) uJump->SetSecondJumpDone(false);
    Landing();

    // Read after Landing, which may just have changed the state through ResetState; it is read
    // again below because WallSlide may change it too.
    UNITSTATE s = st.CurrentState();
    if (s == UNITSTATE::FREEZED || s == UNITSTATE::DEATH || s == UNITSTATE::SLEEP) return;
    int nx = fl::NearestInt(inputDirection.x);
    if (nx != 0) SetDirection(DirectionOf(static_cast<float>(nx)));
    moveX = std::fabs(inputDirection.x) > 0.1f;
    WallSlide();

    s = st.CurrentState();
    if (s == UNITSTATE::ATTACK || s == UNITSTATE::HURT) return;
    if (st.CurrentGroundedState() || st.Flying())
        RunAnimationGrounded();
    else
        RunAnimationAirborne();
}

void UnitMovement::OnPhysicsStep() {
    if (!enableMovement || !Ready()) return;
    // Frames and physics steps do not run in pairs, so each step takes its own ground state rather
    // than trust the last frame's.
    SetActualGroundState();
    CalculateSpeed();
}

void UnitMovement::SetActualGroundState() {
    UnitState& st = *uMain->uState;
    const float vy = uMain->rb->Velocity().y;
    const UNITSTATE s = st.CurrentState();
    // IsGrounded also writes the platform flag and the surface material into the unit's state, so
    // it runs before the corrections below, which may overrule its answer.
    st.SetCurrentGroundedState(uMain->uCollisions->IsGrounded());
    // Thrown upwards by a blow, or jumping: not standing, whatever the feet touch.
    if ((s == UNITSTATE::HURT || s == UNITSTATE::STUNNED) && vy > 0.01f) st.SetCurrentGroundedState(false);
    if (s == UNITSTATE::ATTACK && vy > 0.01f) st.SetCurrentGroundedState(false);
    if (s == UNITSTATE::JUMP) st.SetCurrentGroundedState(false);
    if (s == UNITSTATE::JUMPDOWN) st.SetCurrentGroundedState(false);
    // Rising through a one-way platform while falling by state: the feet may touch it, but the
    // unit is not on it, so the platform flag is cleared as well.
    if (vy > 0 && s == UNITSTATE::FALL && st.OnPlatform()) {
        st.SetOnPlatform(false);
        st.SetCurrentGroundedState(false);
    }
}

void UnitMovement::Landing() {
    UnitState& st = *uMain->uState;
    // Passes only on the change from air to ground, so effects play once per landing.
    if (st.Flying() || st.PreviousGroundedState() || !st.CurrentGroundedState()) return;
    if (uMain->rb->Velocity().y > 0) return;
    // Effects come before the state check: a unit that lands while attacking or hurt is still
    // heard, but keeps its state and clip.
    LandingEffectsSpawn();
    UNITSTATE s = st.CurrentState();
    if (s == UNITSTATE::ATTACK || s == UNITSTATE::HURT || s == UNITSTATE::DEATH) return;
    ResetState();
    RotateCharacter();
}

void UnitMovement::LandingEffectsSpawn() {
    // A material without its own entry uses entry 0, so null means an empty table.
    const MoveSurfaceSettings* entry = FindSurfaceEntry(surfaceSettings, uMain->uState->SurfaceMaterial());
    if (!entry) return;
    if (uMain->uSFX) uMain->uSFX->PlaySFX(entry->landSFX, true);
    if (uMain->uVFX && uMain->bc) {
        float h = uMain->bc->Bounds().half.y * 2;
        float oy = uMain->bc->Offset().y;
        uMain->uVFX->SpawnVFX(entry->landVFX, static_cast<int>(currentDirection), false, 0, -(h / 2 - oy / 2));
    }
}

void UnitMovement::AE_Footstep() {
    if (!uMain || !uMain->uState || !uMain->uSFX) return;
    if (const MoveSurfaceSettings* entry = FindSurfaceEntry(surfaceSettings, uMain->uState->SurfaceMaterial()))
        uMain->uSFX->PlaySFX(entry->stepSFX, true);
}

void UnitMovement::RunAnimationGrounded() {
    UnitState& st = *uMain->uState;
    if (st.Slime() || st.CurrentState() == UNITSTATE::HURT) return;
    // A wall changes the clip alone; pushing is still the WALK state.
    bool wall = uMain->uCollisions->WallInFrontX();
    if (moveX)
        SetState(UNITSTATE::WALK, wall ? "Push" : "Walk");
    else
        SetState(UNITSTATE::IDLE, "Idle");
}

void UnitMovement::RunAnimationAirborne() {
    UnitState& st = *uMain->uState;
    if (st.CurrentState() == UNITSTATE::HURT) return;
    // Maps vertical speed to -1..1: falling at 5 gives -0.5, and rising at 10 or more gives 1.
    if (uMain->uAnimator && uMain->uAnimator->animator)
        uMain->uAnimator->animator->SetFloat("isFalling", fl::Clamp(uMain->rb->Velocity().y / 10, -1, 1));
    // Runs right after WallSlide in the same frame, so if this set held WALLSLIDE, a slide would
    // turn back into a fall at once.
    if (IsIn(st.StatesReadyToFall(), st.CurrentState())) SetState(UNITSTATE::FALL, "Fall");
}

// Pressing towards the facing; while sliding the facing is held towards the wall.
bool UnitMovement::PressingForward() const {
    // Relies on the DIRECTION values being the signs of x, +1 for right and -1 for left.
    return moveX && fl::NearestInt(inputDirection.x) == static_cast<int>(currentDirection);
}

// Sliding down a wall is what makes a wall jump possible, so only units that jump slide.
void UnitMovement::WallSlide() {
    if (!uJump) return;
    UnitState& st = *uMain->uState;
    UNITSTATE s = st.CurrentState();
    if (s == UNITSTATE::FALL) {
        // A slide begins only on the way down; at the top of a jump or while still rising the unit
        // keeps falling by state.
        if (st.CurrentGroundedState() || st.Flying() || uMain->rb->Velocity().y >= 0) return;
        if (PressingForward() && uMain->uCollisions->WallForSlideInFront()) SetState(UNITSTATE::WALLSLIDE, "WallSlide");
    } else if (s == UNITSTATE::WALLSLIDE) {
        if (st.CurrentGroundedState()) return;  // the grounded run animation takes over
        if (!PressingForward() || !uMain->uCollisions->WallForSlideInFront()) SetState(UNITSTATE::FALL, "Fall");
    }
}

// ---- per physics step ---------------------------------------------------------------------

void UnitMovement::CalculateSpeed() {
    UnitState& st = *uMain->uState;
    UnitCollisions& probes = *uMain->uCollisions;
    const UNITSTATE s = st.CurrentState();
    // Leaves before the velocity is written, so in these states no gravity is added here either.
    if (IsIn(st.StatesWithoutSpeedCalculation(), s)) return;
    // Dropping the input sends the unit into the braking branch below, so it slows down instead of
    // stopping dead.
    if (IsIn(st.StatesWithNoMove(), s)) moveX = false;

    const fl::Vec2 v = uMain->rb->Velocity();
    float vx = v.x;
    const bool grounded = st.CurrentGroundedState();
    const bool flying = st.Flying();
    // The ground's own grip (ice) on top of any surface zone's limits.
    const MoveSurfaceSettings* ground =
        grounded && !flying ? FindExactSurfaceEntry(surfaceSettings, st.SurfaceMaterial()) : nullptr;
    // Zone and ground factors multiply: a default of 10 in a 0.3 zone on ground with 0.5 gives
    // 1.5.
    const float speed = ground ? walkSpeed * ground->walkSpeedMultiplexer : walkSpeed;
    float a = moveX ? walkAcceleration : walkOffAcceleration;
    if (ground) a *= moveX ? ground->walkAcceleration : ground->walkOffAcceleration;
    // In the air one value replaces both the gaining and the braking rate, while the zone's speed
    // limit still applies.
    if (!grounded && !flying) a = AirAcceleration;
    const bool slide = ground && ground->slippery;

    if (moveX) {
        bool wall = false, block = false;
        probes.WallAndBlockInFrontX(wall, block);
        // Against a plain wall the unit presses without gaining speed; a block is pushed.
        if (!wall || block) {
            float dx = inputDirection.x;
            // With speed 10 and a 0.1, each step adds 1. Turning right from -10, ordinary ground
            // clamps -9 to 0 in the first step; slippery ground lets it count up from -9, so the
            // old motion takes ten steps to fade.
            vx += a * speed * dx;
            // Wind is signed by the input: with speed 10 and wind 2 the cap is 12 to the right and
            // 8 to the left.
            float cap = (block ? speed * 0.6f : speed) + windForce * dx;
            if (dx > 0)
                vx = fl::Clamp(vx, slide ? -cap : 0, cap);
            else if (dx < 0)
                vx = fl::Clamp(vx, -cap, slide ? cap : 0);
        }
    } else {
        // Braking removes the share a of the speed per step: at 0.5, a speed of 4 becomes 2, then
        // 1. An a of 1 stops the unit in one step.
        vx = (1 - a) * vx;
        // The side is taken from the speed before braking, so an a above 1 ends at zero instead of
        // reversing the unit.
        if (v.x >= 0)
            vx = fl::Clamp(vx, 0, speed + windForce);
        else
            vx = fl::Clamp(vx, -speed - windForce, 0);
        // Shrinking by a share would never quite reach zero, so the small rest is cut off.
        if (std::fabs(vx) < 0.2f) vx = 0;
    }

    // Gravity here is a change of speed per physics step, with no time factor, so a different step
    // rate would change how units fall. For the jump states it is dropped again below.
    float vy = v.y + globalGravity * gravityScale;
    if (flying)
        vx = fl::Clamp(vx + a * walkSpeed * inputDirection.x, -walkSpeed, walkSpeed);
    else if (s == UNITSTATE::JUMP || s == UNITSTATE::SECONDJUMP)
        vy = v.y;  // the jump holds the vertical speed
    // Limits the fall only: with a slide speed of 2, -5 becomes -2, while an upward speed passes
    // unchanged.
    if (s == UNITSTATE::WALLSLIDE) vy = std::max(vy, -wallSlideFallSpeed);
    uMain->rb->SetVelocity({vx, vy});
}

}  // namespace frost
