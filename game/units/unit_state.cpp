/*
 * Fills the sets of allowed states at construction, then shifts the state and the grounded flag
 * through current and previous pairs, so a change shows by comparing the two.
 */
#include "game/units/unit_state.h"

#include "engine/core/entity.h"

namespace frost {

FL_DESCRIBE(UnitState) {
    type.Field("flying", &UnitState::flying)
        .Field("slime", &UnitState::slime)
        .Field("currentState", &UnitState::currentState);
}

UnitState::UnitState() {
    ++deathWatch;
    using enum UNITSTATE;
    statesReadyToFall = {IDLE, WALK, FALL};
    statesReadyToRotate = {IDLE, WALK, JUMP, SECONDJUMP, FALL, ATTACK, HIDE};
    statesNoRotate = {WALLJUMP, WALLSLIDE, FREEZED};
    statesWithoutSpeedCalculation = {WALLJUMP, SLEEP, HIDE, FREEZED};
    statesWithNoMove = {ATTACK, HURT, STUNNED, FREEZED, DEATH};
    statesReadyToAttack = {IDLE, WALK, ATTACK};
    statesReadyToThrow = {IDLE, WALK, FALL, JUMP};
    statesReadyToHurt = {IDLE, WALK, JUMP, WALLJUMP, SECONDJUMP, FALL, WALLSLIDE, CLIMBSTAIRS, ATTACK, STUNNED, SLEEP};
    statesReadyToHitDown = {IDLE, WALK, JUMP, JUMPDOWN, WALLJUMP, SECONDJUMP, FALL, ATTACK};
}

// The guard tests the previous state: going from WALK to DEATH leaves WALK there, so one further
// write passes, moves DEATH into previous, and later calls return at once. Writing one state twice
// makes both equal, so IsStateChanged turns false.
void UnitState::SetCurrentState(UNITSTATE v) {
    if (previousState == UNITSTATE::DEATH) return;
    previousState = currentState;
    currentState = v;
    if (v == UNITSTATE::DEATH) ++deathWatch;
}

void UnitState::SetCurrentGroundedState(bool v) {
    previousGroundedState = currentGroundedState;
    currentGroundedState = v;
}

void UnitState::OnStart() { defaultLayer = GetEntity()->Layer(); }

}  // namespace frost
