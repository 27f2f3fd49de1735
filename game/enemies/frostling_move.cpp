#include "game/enemies/frostling_move.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "game/enemies/enemy_actions.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(FrostlingMove) { type.Field("uMain", &FrostlingMove::uMain); }

void FrostlingMove::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    if (!uMain) fl::Log::Warning("No UnitMain component found on " + GetEntity()->Name());
    if (!actions) actions = GetEntity()->GetComponent<EnemyActions>();
    if (!actions) fl::Log::Warning("No EnemyActions component found on " + GetEntity()->Name());
}

void FrostlingMove::OnUpdate() {
    if (!uMain || !uMain->uMovement || !uMain->uCollisions || !uMain->uState || !actions) return;
    if (!actions->EnableAI()) return;
    UnitMovement& movement = *uMain->uMovement;
    // Winding up a throw it stands and faces the hero: the step back it was about to take
    // would otherwise turn it round and send the shard the other way.
    if (uMain->uState->CurrentState() == UNITSTATE::ATTACK) {
        movement.OnMove(fl::Vec2{0, 0}, MOVESOURCE::TACTICS);
        actions->LookAtTarget(actions->targetAttack.Get());
        return;
    }
    if (!IsIn(actions->ActiveAIStates, uMain->uState->CurrentState())) return;
    // Keeping its distance from a hero it cannot see would walk it across the level to him.
    if (!actions->IsTargetSpotted(actions->targetAttack.Get())) {
        movement.OnMove(fl::Vec2{0, 0}, MOVESOURCE::TACTICS);
        return;
    }
    const fl::Vec2 input = movement.InputDirection();
    if (std::fabs(input.x) < 0.5f) return;
    const UnitState& st = *uMain->uState;
    if (!st.CurrentGroundedState() || st.Flying()) return;
    // Backing away it may still face the hero: test the side it is walking to.
    const bool ahead = (input.x > 0) == (movement.CurrentDirection() == DIRECTION::RIGHT);
    const bool cliff = ahead ? uMain->uCollisions->CliffInFrontX() : uMain->uCollisions->CliffInBackX();
    if (cliff) movement.OnMove(fl::Vec2{0, input.y}, MOVESOURCE::TACTICS);
}

}  // namespace frost
