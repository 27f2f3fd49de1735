#include "game/enemies/frostling_move.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(FrostlingMove) { type.Field("uMain", &FrostlingMove::uMain); }

void FrostlingMove::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    if (!uMain) fl::Log::Warning("No UnitMain component found on " + GetEntity()->Name());
}

void FrostlingMove::OnUpdate() {
    if (!uMain || !uMain->uMovement || !uMain->uCollisions || !uMain->uState) return;
    UnitMovement& movement = *uMain->uMovement;
    const fl::Vec2 input = movement.InputDirection();
    if (std::fabs(input.x) < 0.5f) return;
    const UnitState& st = *uMain->uState;
    if (!st.CurrentGroundedState() || st.Flying()) return;
    // Backing away it may still face the hero: test the side it is walking to.
    const bool ahead = (input.x > 0) == (movement.CurrentDirection() == DIRECTION::RIGHT);
    const bool cliff = ahead ? uMain->uCollisions->CliffInFrontX() : uMain->uCollisions->CliffInBackX();
    if (cliff) movement.OnMove(fl::Vec2{0, input.y});
}

}  // namespace frost
