// SnailShellMove: the snail's shell. It rests harmless until a blow kicks it; then it slides
// for a fixed number of physics steps at the walk speed, hurting what it meets through its
// hit trigger, and bounces off walls, once per contact, with a little hop.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"

namespace fl {
class BoxCollider;
}

namespace frost {

class UnitMain;

class SnailShellMove : public fl::Component {
    FL_COMPONENT(SnailShellMove)

public:
    // The shell met something it could hurt: it stops.
    void HitShell();
    void AE_MoveStart();
    void AE_HurtEnd();
    void AE_HitEnd();
    void AE_RunSFX();

    bool Sliding() const { return constantVelocityCount < constantVelocityUpdatesNum; }

    UnitMain* uMain = nullptr;
    bool obstacleFind = false;
    fl::Vec2 simpleMoveDirection{1, 0};
    int constantVelocityUpdatesNum = 60;
    int constantVelocityCount = 0;
    fl::BoxCollider* hitBC = nullptr;
    std::string wallHitSFX;
    std::string runSFX;

protected:
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnUpdate() override;

private:
    bool Ready() const;
    bool ObstacleAhead() const;
    void MoveStep();
    void SetState(UNITSTATE state, const char* trigger);
};

}  // namespace frost
