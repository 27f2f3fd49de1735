// UnitJump: first jump (higher while the button is held), second jump, wall jump, drop
// through a one-way platform and the bounce after a stomp. A jump is no impulse: it sets
// the vertical speed once per physics step for a number of steps, while movement leaves
// vertical speed alone in the jump states.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"
#include "game/units/jump_surface_settings.h"

namespace frost {

class UnitMain;

class UnitJump : public fl::Component {
    FL_COMPONENT(UnitJump)

public:
    using JumpSurfaceSettings = frost::JumpSurfaceSettings;

    UnitJump();

    // Jump button: 1 on press, 0 on release.
    void OnJump(float value);
    void OnJumpDown(float value);
    // Bounce after a stomp; uses up the second jump until the unit is grounded again.
    void OnJumpHit();
    // Cuts any jump off (head bumps); a drop through a platform ends with it.
    void StopJump();
    // Take-off frames of the jump and wall-jump clips.
    void AE_AddJumpForce();
    void AE_AddWallJumpForce();
    // Scales the current first-jump values, so zones entered again compound.
    void SetSurfaceJumpLimits(float jumpNum, float jumpSpeedMultiplexer);
    // Restored at the end of the next first jump, not at once.
    void SetDefaultJumpLimits() { restoreDefaults = true; }

    bool SecondJumpDone() const { return secondJumpDone; }
    void SetSecondJumpDone(bool v) { secondJumpDone = v; }
    int JumpIterationsNum() const { return jumpIterationsNum; }
    float JumpSpeed() const { return jumpSpeed; }
    float HoldJumpSpeed() const { return holdJumpSpeed; }
    bool JumpButtonHeld() const { return jumpBttnHold; }
    bool RestoreDefaults() const { return restoreDefaults; }
    int WallJumpDirection() const { return wallJumpDirection; }
    fl::Entity* Platform() const { return platform.Get(); }

    const StateSet& StatesReadyToJump() const { return statesReadyToJump; }
    const StateSet& StatesReadyToWallJump() const { return statesReadyToWallJump; }
    const StateSet& StatesReadyToSecondJump() const { return statesReadyToSecondJump; }
    const StateSet& StatesJump() const { return statesJump; }

    UnitMain* uMain = nullptr;
    int jumpIterationsNumDefault = 5;
    float defaultJumpSpeed = 10;
    float holdJumpSpeedDefault = 10;
    bool allowDoubleJump = true;
    int jumpSecondIterationsNum = 3;
    float secondJumpSpeed = 10;
    int jumpWallIterationsNum = 3;
    fl::Vec2 WallJumpSpeed{10, 10};
    std::vector<JumpSurfaceSettings> surfaceSettings;  // entry 0: fallback and second jump

    // Assists (AssistOptions): physics steps since the unit last stood ready to jump, and
    // since a jump was pressed that did nothing in the air (-1: none waiting).
    int StepsSinceGround() const { return stepsSinceGround; }
    int StepsSinceBufferedJump() const { return stepsSinceBuffered; }

protected:
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnEndOfFrame() override;

private:
    bool Ready() const;
    bool CoyoteJumpAllowed(UNITSTATE s) const;
    void BufferJump();
    bool CanJumpDown() const;
    void StartJumpDown();
    void SecondJumpStart();
    void SetState(UNITSTATE s, const char* trigger);
    void IgnorePlatform(bool ignore);
    void ResetUnlessAttacking();
    fl::Routine FirstJumpRoutine();
    fl::Routine SecondJumpRoutine();
    fl::Routine WallJumpRoutine();
    fl::Routine JumpDownRoutine();

    int jumpIterationsNum = 5;
    float jumpSpeed = 10;
    float holdJumpSpeed = 10;
    bool secondJumpDone = false;
    bool jumpBttnHold = false;
    bool jumpPerformed = false;
    bool jumpWallPerformed = false;
    bool jumpSecondPerformed = false;
    bool restoreDefaults = false;
    int wallJumpDirection = 0;
    fl::EntityRef platform;    // the platform being dropped through
    bool jumpingDown = false;  // its collision is switched off until the drop ends
    int stepsSinceGround = -1;     // -1: not since walking off (a jump or a drop left the ground)
    int stepsSinceBuffered = -1;
    StateSet statesReadyToJump;
    StateSet statesReadyToWallJump;
    StateSet statesReadyToSecondJump;
    StateSet statesJump;
};

}  // namespace frost
