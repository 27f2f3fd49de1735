/*
 * Runs an enemy's decisions once per frame. OnUpdate checks that the unit is complete, alive and
 * in an allowed state, then AIStep first handles facing and attacking and afterwards runs one step
 * of the current tactic. The tactics turn collision probes, waypoints or the target's position
 * into a movement input that goes out through Move. The cliff and patrol tactics share one wait
 * flag and its start time, and patrol may switch itself to the cliff tactic for good.
 */
#include "game/enemies/enemy_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/unit_attack.h"
#include "game/combat/unit_hurt.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_jump.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_state.h"

namespace frost {

// The wait flag, its start time and the last attack time are left out: they are running state that
// OnEnable resets.
FL_DESCRIBE(EnemyActions) {
    type.Field("uMain", &EnemyActions::uMain)
        .Field("targetAttack", &EnemyActions::targetAttack)
        .Field("randomizeValues", &EnemyActions::randomizeValues)
        .Field("waypoints", &EnemyActions::waypoints)
        .Field("waypointWaitTime", &EnemyActions::waypointWaitTime)
        .Field("rangeMarging", &EnemyActions::rangeMarging)
        .Field("currentWaypointIndex", &EnemyActions::currentWaypointIndex)
        .Field("simpleMoveDirection", &EnemyActions::simpleMoveDirection)
        .Field("hitAngleRange", &EnemyActions::hitAngleRange)
        .Field("sightDistance", &EnemyActions::sightDistance)
        .Field("attackInterval", &EnemyActions::attackInterval)
        .Field("distanceToKeep", &EnemyActions::distanceToKeep)
        .Field("WallsLayer", &EnemyActions::WallsLayer)
        .Field("currentEnemyTactic", &EnemyActions::currentEnemyTactic)
        .Field("enableAI", &EnemyActions::enableAI)
        .Field("lookOnTarget", &EnemyActions::lookOnTarget)
        .Field("ActiveAIStates", &EnemyActions::ActiveAIStates)
        .Op("MoveBetweenWalls", &EnemyActions::MoveBetweenWalls)
        .Op("MoveBetweenCliffs", &EnemyActions::MoveBetweenCliffs)
        .Op("MovePatrool", &EnemyActions::MovePatrool)
        .Op("Attack", &EnemyActions::Attack)
        .Op("LookAtTarget", &EnemyActions::LookAtTarget);
}

namespace {

constexpr float kRadToDeg = 57.29578f;

float Distance(fl::Entity* a, fl::Entity* b) { return (b->Position().xy() - a->Position().xy()).Length(); }

// Where a unit's line of sight starts or ends: the middle of its box. A unit's position is
// its feet, which rest on (or a hair inside) the ground, so a ray from feet to feet would
// graze the floor both stand on and never see anything.
fl::Vec2 SightPoint(fl::Entity* e) {
    // A unit without a box falls back to its feet.
    if (auto* box = e->GetComponent<fl::BoxCollider>()) return box->Bounds().center;
    return e->Position().xy();
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------

namespace {
std::vector<EnemyActions*>& Everyone() {
    static auto* list = new std::vector<EnemyActions*>;  // never freed: components may outlive statics
    return *list;
}
}  // namespace

EnemyActions::EnemyActions() { Everyone().push_back(this); }
EnemyActions::~EnemyActions() {
    auto& all = Everyone();
    // Relies on the constructor having added this object, as erasing end() is undefined. The erase
    // shifts the list, so do not destroy an enemy while looping over All().
    all.erase(std::find(all.begin(), all.end(), this));
}
const std::vector<EnemyActions*>& EnemyActions::All() { return Everyone(); }

void EnemyActions::OnStart() {
    fl::Entity& e = *GetEntity();
    // Must come before the direction is read through uMain below. A uMain or target that is
    // already set is kept.
    if (!uMain) uMain = e.GetComponent<UnitMain>();
    attacks = e.GetComponents<UnitAttack>();
    if (!targetAttack) targetAttack = GetWorld()->FindWithTag("Player");
    // Makes the authored direction relative to the way the unit faces at start.
    if (uMain && uMain->uMovement) simpleMoveDirection *= static_cast<float>(uMain->uMovement->CurrentDirection());
    // A row of the same enemy should not hop in step.
    if (randomizeValues)
        if (auto* animator = e.GetComponent<fl::Animator>()) animator->SetSpeed(fl::Random::Range(0.8f, 1.2f));
}

void EnemyActions::OnEnable() {
    waypointSpotted = false;
    waypointSpottedTime = 0;
    // Zero means long ago: enabled at game time 30 with an interval of 2, the enemy may attack at
    // once.
    lastAttackTime = 0;
}

// ---- per frame ----------------------------------------------------------------------------

void EnemyActions::OnUpdate() {
    if (!enableAI) return;
    // On the AI path this check covers TurnAround and MovePatrool, which use uMovement without
    // testing it.
    if (!uMain || !uMain->uState || !uMain->uMovement) return;
    const UNITSTATE s = uMain->uState->CurrentState();
    // Tested before the state filter, because DEATH is not in the default ActiveAIStates and the
    // AI would then never be switched off.
    if (s == UNITSTATE::DEATH) {
        enableAI = false;  // for good: a dead enemy never thinks again
        return;
    }
    if (IsIn(ActiveAIStates, s)) AIStep();
}

void EnemyActions::AIStep() {
    // A stunned or unarmed enemy skips looking and attacking but still runs its tactic.
    if (!attacks.empty() && !IsStunned()) {
        if (!targetAttack) targetAttack = GetWorld()->FindWithTag("Player");
        fl::Entity* target = targetAttack.Get();
        // Leaves the whole step, tactic included.
        if (!target) return;
        if (lookOnTarget && IsTargetSpotted(target)) LookAtTarget(target);
        // The cheap clock and cone tests come first, so the raycast behind IsTargetSpotted runs
        // only when an attack is otherwise due.
        if (fl::Time::GameTime() - lastAttackTime > attackInterval && InVerticalRangedAttackRange(target) &&
            IsTargetSpotted(target))
            Attack();
    }
    switch (currentEnemyTactic) {
        // Sends nothing and so leaves the input untouched, whereas CHILL sends a zero input.
        case ENEMYTACTIC::ENGAGE:
            break;
        case ENEMYTACTIC::KEEPDISTANCE:
            // Nobody to keep away from: leave the input as it is rather than guess a way.
            if (fl::Entity* target = targetAttack.Get()) WalkTo(target, distanceToKeep, rangeMarging);
            break;
        case ENEMYTACTIC::MOVE:
            MoveBetweenWalls();
            break;
        case ENEMYTACTIC::MOVETOCLIFF:
            MoveBetweenCliffs();
            break;
        case ENEMYTACTIC::PATROL:
            MovePatrool();
            break;
        case ENEMYTACTIC::CHILL:
            Move({0, 0});
            break;
    }
}

// ---- sight and attacks --------------------------------------------------------------------

bool EnemyActions::IsTargetSpotted(fl::Entity* target) {
    if (!target) return false;
    fl::Entity* self = GetEntity();
    const float distance = Distance(self, target);
    if (distance > sightDistance) return false;
    if (distance <= 0) return true;
    auto* physics = GetWorld()->GetSystem<fl::PhysicsWorld>();
    // With no physics there are no walls to hide behind, so distance alone decides.
    if (!physics) return true;
    const fl::Vec2 from = SightPoint(self);
    const fl::Vec2 to = SightPoint(target);
    // Only walls hide the target: its own colliders and ours do not count.
    for (const fl::RaycastHit& hit : physics->RaycastAll(from, to - from, (to - from).Length(), WallsLayer)) {
        if (!hit.entity) continue;
        if (hit.entity == target || hit.entity->IsDescendantOf(target)) continue;
        if (hit.entity == self || hit.entity->IsDescendantOf(self)) continue;
        return false;
    }
    return true;
}

// Tests distance, then side, then angle. With a range of 15, a target at offset (4, 1) lies at
// about 14 degrees and passes, while (3, 1) at about 18 fails. A range of 0 or above 90 never
// matches.
bool EnemyActions::InVerticalRangedAttackRange(fl::Entity* target) const {
    if (!target) return false;
    fl::Entity* self = uMain ? uMain->GetEntity() : GetEntity();
    const fl::Vec2 d = target->Position().xy() - self->Position().xy();
    if (d.Length() > sightDistance) return false;
    const float facing = self->Euler().y == 0 ? 1.0f : -1.0f;
    // Drops targets behind the enemy; needed because the angle test below accepts both sides.
    if (facing * d.x < 0 && hitAngleRange > 0) return false;
    const float a = std::atan2(d.y, d.x) * kRadToDeg;
    // The second half covers the left side: offset (-4, 1) is about 166 degrees, and 180 - 166 =
    // 14.
    if (hitAngleRange > 0 && hitAngleRange <= 90) return std::fabs(a) < hitAngleRange || 180 - std::fabs(a) < hitAngleRange;
    // A negative range is a cone straight down, whichever way the enemy faces.
    if (hitAngleRange < 0) return std::fabs(a + 90) < std::fabs(hitAngleRange);
    return false;
}

void EnemyActions::LookAtTarget(fl::Entity* target) {
    if (!target || !uMain || !uMain->uMovement) return;
    // A target at the same x counts as being to the right.
    uMain->uMovement->SetDirection(target->Position().x >= GetEntity()->Position().x ? DIRECTION::RIGHT
                                                                                      : DIRECTION::LEFT);
}

void EnemyActions::Attack() {
    // Stamped first, so every call restarts the interval, whatever the chosen attack then does.
    lastAttackTime = fl::Time::GameTime();
    if (attacks.empty()) return;
    attacks[fl::Random::Range(0, static_cast<int>(attacks.size()))]->OnAttack();
}

// ---- tactics ------------------------------------------------------------------------------

void EnemyActions::MoveBetweenWalls() {
    // Turning comes before moving, so the input sent in this step already leads away from the
    // wall. Cliffs are ignored here.
    if (ObstaclesCheck(false)) TurnAround();
    Move(simpleMoveDirection);
}

// Stops at a cliff or wall, waits, then turns. With a wait of 1.5 and an edge met at time 10, the
// enemy stands still until the first step after 11.5.
void EnemyActions::MoveBetweenCliffs() {
    const float now = fl::Time::GameTime();
    if (now - waypointSpottedTime > waypointWaitTime && waypointSpotted) {
        waypointSpotted = false;
        if (ObstaclesCheck(true)) TurnAround();
    }
    // Only the first sighting stores the time; storing it every frame would restart the wait for
    // ever.
    if (ObstaclesCheck(true) && !waypointSpotted) {
        waypointSpottedTime = now;
        waypointSpotted = true;
    }
    Move(waypointSpotted ? fl::Vec2{0, 0} : simpleMoveDirection);
}

void EnemyActions::MovePatrool() {
    if (!waypoints.empty())
        std::erase_if(waypoints, [](const fl::EntityRef& w) { return !w || w->IsDestroyed(); });
    const int count = static_cast<int>(waypoints.size());
    // Fewer than two points make no route. The change of tactic is stored, so the cliff tactic
    // takes over from the next step.
    if (count <= 1) {
        currentEnemyTactic = ENEMYTACTIC::MOVETOCLIFF;
        return;
    }
    // Dropped waypoints can leave the index past the end.
    if (currentWaypointIndex < 0 || currentWaypointIndex >= count) currentWaypointIndex = 0;

    const float now = fl::Time::GameTime();
    const bool flying = Flying();
    if (now - waypointSpottedTime > waypointWaitTime && waypointSpotted) {
        waypointSpotted = false;
        // Wraps round: with three points, index 2 is followed by 0.
        currentWaypointIndex = (currentWaypointIndex + 1) % count;
        if (ObstaclesCheck(true) && !flying) uMain->uMovement->ReverseDirection();
    }

    fl::Entity* waypoint = waypoints[currentWaypointIndex].Get();
    fl::Entity* self = GetEntity();
    // A walker that cannot jump cannot reach a point above or below it: it walks its ledge.
    if (std::fabs(self->Position().y - waypoint->Position().y) > rangeMarging && !flying &&
        !self->GetComponent<UnitJump>())
        currentEnemyTactic = ENEMYTACTIC::MOVETOCLIFF;

    // With the default margin of 0.5 a point counts as reached within 1 unit. For a walker an
    // obstacle counts as well, so a blocked patrol goes on to its next point after the wait.
    if (Distance(self, waypoint) < 2 * rangeMarging || (ObstaclesCheck(true) && !flying)) {
        // Keeps the time of arrival while the flag stays set, so the wait can run out.
        if (!waypointSpotted) waypointSpottedTime = now;
        waypointSpotted = true;
    } else {
        waypointSpotted = false;
    }
    // Equal range and margin put the back-off limit at 0, so a walker closes in to within the
    // margin and then stands.
    WalkTo(waypoint, rangeMarging, rangeMarging);
}

// For a grounded walker the range and margin form three bands. With range 3 and margin 0.5 it
// approaches from 3 outwards, stands still between 2.5 and 3, and backs away in x at 2.5 or less.
// A unit that is neither flying nor grounded gets no new input.
void EnemyActions::WalkTo(fl::Entity* destination, float proximityRange, float movementMargin) {
    if (!destination || !uMain || !uMain->uMovement) return;
    const fl::Vec2 d = destination->Position().xy() - GetEntity()->Position().xy();
    const float dist = d.Length();
    fl::Vec2 v{0, 0};
    if (dist >= proximityRange) v = d;
    if (dist <= proximityRange - movementMargin) v = {-d.x, d.y};
    if (Flying())
        Move({fl::Clamp(d.x, -1, 1), fl::Clamp(d.y, -1, 1)});
    else if (Grounded())
        Move(v.Normalized());
}

// Without a collisions component nothing is ever in the way. A cliff counts only for a unit that
// stands on the ground, and a wall is ignored while BlockInFrontX also reports.
bool EnemyActions::ObstaclesCheck(bool cliffCheck) {
    if (!uMain || !uMain->uCollisions) return false;
    UnitCollisions& probes = *uMain->uCollisions;
    if (cliffCheck && probes.CliffInFrontX() && Grounded() && !Flying()) return true;
    return probes.WallInFrontX() && !probes.BlockInFrontX();
}

// ---- helpers ------------------------------------------------------------------------------

bool EnemyActions::IsStunned() const { return uMain && uMain->uHurt && uMain->uHurt->IsStunned(); }

bool EnemyActions::Flying() const { return uMain && uMain->uState && uMain->uState->Flying(); }

// A missing state reads as not grounded, which keeps WalkTo from sending input.
bool EnemyActions::Grounded() const { return uMain && uMain->uState && uMain->uState->CurrentGroundedState(); }

void EnemyActions::Move(fl::Vec2 input) {
    if (uMain && uMain->uMovement) uMain->uMovement->OnMove(input, MOVESOURCE::TACTICS);
}

// Facing and stored direction must flip together; otherwise the next Move would push the unit back
// where it came from.
void EnemyActions::TurnAround() {
    uMain->uMovement->ReverseDirection();
    simpleMoveDirection = -simpleMoveDirection;
}

}  // namespace frost
