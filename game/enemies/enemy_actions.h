// EnemyActions: the decision maker of an enemy unit. While the AI runs it may turn the
// unit to the player, attacks when the player is in sight, in the cone and the interval
// has passed, and then moves by its tactic. It steers only through the movement's OnMove,
// SetDirection and ReverseDirection, exactly like a player would.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"

namespace frost {

class UnitMain;
class UnitAttack;

class EnemyActions : public fl::Component {
    FL_COMPONENT(EnemyActions)

public:
    EnemyActions();
    ~EnemyActions() override;
    // Every enemy in memory, of any world: the tally of the living and the killed reads
    // these few each frame instead of the scene's components.
    static const std::vector<EnemyActions*>& All();

    // One step of each tactic.
    void MoveBetweenWalls();
    void MoveBetweenCliffs();
    void MovePatrool();
    void Attack();
    void LookAtTarget(fl::Entity* target);
    void WalkTo(fl::Entity* destination, float proximityRange, float movementMargin);

    // The questions the AI step asks; public so species and tests can ask them too.
    bool IsTargetSpotted(fl::Entity* target);
    bool InVerticalRangedAttackRange(fl::Entity* target) const;
    bool ObstaclesCheck(bool cliffCheck);

    bool WaypointSpotted() const { return waypointSpotted; }
    ENEMYTACTIC CurrentEnemyTactic() const { return currentEnemyTactic; }
    void SetCurrentEnemyTactic(ENEMYTACTIC v) { currentEnemyTactic = v; }
    bool EnableAI() const { return enableAI; }
    void SetEnableAI(bool v) { enableAI = v; }

    UnitMain* uMain = nullptr;
    fl::EntityRef targetAttack;
    bool randomizeValues = false;
    std::vector<fl::EntityRef> waypoints;
    float waypointWaitTime = 0;
    float rangeMarging = 0.5f;
    int currentWaypointIndex = 0;
    float waypointSpottedTime = 0;
    bool waypointSpotted = false;
    fl::Vec2 simpleMoveDirection{1, 0};
    float hitAngleRange = 15;
    float sightDistance = 5;
    float attackInterval = 2;
    float distanceToKeep = 3;
    fl::LayerMask WallsLayer;
    float lastAttackTime = 0;
    std::vector<UnitAttack*> attacks;
    ENEMYTACTIC currentEnemyTactic = ENEMYTACTIC::ENGAGE;
    bool enableAI = false;
    bool lookOnTarget = false;
    StateSet ActiveAIStates{UNITSTATE::IDLE, UNITSTATE::SLEEP, UNITSTATE::WALK, UNITSTATE::FALL};

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void AIStep();
    bool IsStunned() const;
    bool Flying() const;
    bool Grounded() const;
    void Move(fl::Vec2 input);
    void TurnAround();
};

}  // namespace frost
