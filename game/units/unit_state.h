// UnitState: the unit's current state, grounded flags, ground facts and the state sets
// that say which actions each state allows.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"

namespace frost {

class UnitState : public fl::Component {
    FL_COMPONENT(UnitState)

public:
    UnitState();

    // Movement treats a flying unit as supported: it gets the run animation in mid-air and skips
    // landing.
    bool Flying() const { return flying; }
    void SetFlying(bool v) { flying = v; }
    bool Slime() const { return slime; }
    void SetSlime(bool v) { slime = v; }

    UNITSTATE CurrentState() const { return currentState; }
    // Once DEATH has moved into the previous state, the state no longer changes.
    void SetCurrentState(UNITSTATE v);
    UNITSTATE PreviousState() const { return previousState; }
    void SetPreviousState(UNITSTATE v) { previousState = v; }

    bool CurrentGroundedState() const { return currentGroundedState; }
    // Every write shifts the old value into the previous flag, also a repeated value.
    void SetCurrentGroundedState(bool v);
    bool PreviousGroundedState() const { return previousGroundedState; }
    void SetPreviousGroundedState(bool v) { previousGroundedState = v; }

    const std::string& SurfaceMaterial() const { return surfaceMaterial; }
    // Taken by value and moved in, so a temporary string is not copied.
    void SetSurfaceMaterial(std::string v) { surfaceMaterial = std::move(v); }
    int DefaultLayer() const { return defaultLayer; }
    void SetDefaultLayer(int v) { defaultLayer = v; }
    bool OnPlatform() const { return onPlatform; }
    void SetOnPlatform(bool v) { onPlatform = v; }

    const StateSet& StatesReadyToFall() const { return statesReadyToFall; }
    const StateSet& StatesReadyToRotate() const { return statesReadyToRotate; }
    const StateSet& StatesNoRotate() const { return statesNoRotate; }
    const StateSet& StatesWithoutSpeedCalculation() const { return statesWithoutSpeedCalculation; }
    const StateSet& StatesWithNoMove() const { return statesWithNoMove; }
    const StateSet& StatesReadyToAttack() const { return statesReadyToAttack; }
    const StateSet& StatesReadyToThrow() const { return statesReadyToThrow; }
    const StateSet& StatesReadyToHurt() const { return statesReadyToHurt; }
    const StateSet& StatesReadyToHitDown() const { return statesReadyToHitDown; }

    // Moves on when any unit is made or enters DEATH, so a tally of the dead need look at
    // the units again only when it has (a unit can start out dead from its template).
    static uint64_t DeathWatch() { return deathWatch; }

    // Once WALK has been written twice, previous and current are both WALK and this is false.
    bool IsStateChanged() const { return currentState != previousState; }
    // Called while DEATH is current, this locks the state.
    void UpdatePreviousState() { previousState = currentState; }

protected:
    void OnStart() override;

private:
    static inline uint64_t deathWatch = 0;
    bool flying = false;
    bool slime = false;
    UNITSTATE currentState = UNITSTATE::IDLE;
    UNITSTATE previousState = UNITSTATE::IDLE;
    // Both flags start false, so the first grounded write looks like a landing even for a unit
    // placed on the ground.
    bool currentGroundedState = false;
    bool previousGroundedState = false;
    std::string surfaceMaterial;
    // Holds 0 until OnStart reads the entity's layer, which also replaces a value set earlier.
    int defaultLayer = 0;
    bool onPlatform = false;
    // Filled by the constructor and handed out as const references, which are valid only as long
    // as this component lives.
    StateSet statesReadyToFall;
    StateSet statesReadyToRotate;
    StateSet statesNoRotate;
    StateSet statesWithoutSpeedCalculation;
    StateSet statesWithNoMove;
    StateSet statesReadyToAttack;
    StateSet statesReadyToThrow;
    StateSet statesReadyToHurt;
    StateSet statesReadyToHitDown;
};

}  // namespace frost
