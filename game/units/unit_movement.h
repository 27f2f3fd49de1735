// UnitMovement: walking, gravity, grounded state and facing of every unit, plus the run
// animations and the footstep and landing effects. Velocities are written once per
// physics step with fixed per-step amounts; the engine's own gravity stays off except for
// frozen units.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"
#include "game/units/move_surface_settings.h"

namespace frost {

class UnitMain;
class UnitJump;

// Who steers: the player's stick must be pushed past half way on both axes, while enemy
// tactics pass a vertical amount that is kept as given.
enum class MOVESOURCE { PLAYER, TACTICS };

class UnitMovement : public fl::Component {
    FL_COMPONENT(UnitMovement)

public:
    // The "OnMove" operation the player input calls: both axes rounded.
    void OnMove(fl::Vec2 value) { OnMove(value, MOVESOURCE::PLAYER); }
    // Enemy tactics call OnMove(v, MOVESOURCE::TACTICS): only x is rounded.
    void OnMove(fl::Vec2 value, MOVESOURCE source);
    // Turns at once, whatever the state and `changeDirection`.
    void ReverseDirection();
    void SetDirection(DIRECTION dir);
    void ResetState();
    void UpdateDirection();
    void RotateCharacter();
    void OffGroundAnimaion();
    void SetWindForce(float wind) { windForce = wind; }
    // Relative to the defaults, so repeated calls do not compound.
    void SetSurfaceSpeedLimits(float speed, float acceleration, float accelerationOff);
    void SetSurfaceSpeedDefaults();
    void AE_Footstep();

    bool EnableMovement() const { return enableMovement; }
    void SetEnableMovement(bool v) { enableMovement = v; }
    float GravityScale() const { return gravityScale; }
    void SetGravityScale(float v) { gravityScale = v; }
    float GlobalGravity() const { return globalGravity; }
    DIRECTION CurrentDirection() const { return currentDirection; }
    void SetCurrentDirection(DIRECTION v) { currentDirection = v; }
    DIRECTION PreviousDirection() const { return previousDirection; }
    void SetPreviousDirection(DIRECTION v) { previousDirection = v; }
    bool WindEnabled() const { return windEnabled; }
    void SetWindEnabled(bool v) { windEnabled = v; }
    float WalkSpeed() const { return walkSpeed; }
    void SetWalkSpeed(float v) { walkSpeed = v; }
    fl::Vec2 InputDirection() const { return inputDirection; }
    float WindForce() const { return windForce; }
    bool MoveX() const { return moveX; }
    float WalkAcceleration() const { return walkAcceleration; }
    float WalkOffAcceleration() const { return walkOffAcceleration; }

    UnitMain* uMain = nullptr;
    UnitJump* uJump = nullptr;  // optional
    bool enableMovement = true;
    float globalGravity = -9.81f;  // per physics step, before scaling
    float gravityScale = 3;
    float defaultWalkSpeed = 5;
    float defaultWalkAcceleration = 3;
    float defaultWalkOffAcceleration = 3;
    float AirAcceleration = 3;
    bool changeDirection = true;
    std::vector<MoveSurfaceSettings> surfaceSettings;  // entry 0 is the fallback
    // Fastest fall while sliding down a wall (units with a jump component only).
    float wallSlideFallSpeed = 2;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnUpdate() override;

private:
    bool Ready() const;
    void SetActualGroundState();
    void Landing();
    void LandingEffectsSpawn();
    void CalculateSpeed();
    void RunAnimationGrounded();
    void RunAnimationAirborne();
    void WallSlide();
    bool PressingForward() const;
    void SetState(UNITSTATE s, const char* trigger);
    void HandleSceneLoaded(const std::string& scene, int buildIndex);

    DIRECTION currentDirection = DIRECTION::RIGHT;
    DIRECTION previousDirection = DIRECTION::RIGHT;
    fl::Vec2 inputDirection;
    bool windEnabled = false;  // cleared by wind zones; nothing here reads it
    float windForce = 0;       // set by wind zones, cleared when the unit leaves one
    bool moveX = false;
    float walkSpeed = 5;
    float walkAcceleration = 3;
    float walkOffAcceleration = 3;
};

}  // namespace frost
