/*
 * Switches the tactic of the sibling EnemyActions between CHILL and the one it had at start, on
 * events from the hop clip. OnUpdate also watches the waypointSpotted flag and fires an animator
 * trigger when it changes.
 */
#include "game/enemies/slime_move.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "game/enemies/enemy_actions.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_main.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(SlimeMove) {
    type.Field("uMain", &SlimeMove::uMain)
        .Field("moveSFX", &SlimeMove::moveSFX)
        .Op("AE_StartMove", &SlimeMove::AE_StartMove)
        .Op("AE_StoptMove", &SlimeMove::AE_StoptMove)
        .Op("AE_MoveSFX", &SlimeMove::AE_MoveSFX);
}

void SlimeMove::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    actions = GetEntity()->GetComponent<EnemyActions>();
    if (!actions) {
        fl::Log::Warning("No EnemyActions component found on " + GetEntity()->Name());
        return;
    }
    // Saved once, before the clip events can put CHILL in its place. A later change of tactic in
    // EnemyActions is not noticed and gets overwritten by this one.
    tactic = actions->CurrentEnemyTactic();
}

void SlimeMove::AE_StartMove() {
    if (actions) actions->SetCurrentEnemyTactic(tactic);
}

void SlimeMove::AE_StoptMove() {
    if (actions) actions->SetCurrentEnemyTactic(ENEMYTACTIC::CHILL);
}

void SlimeMove::AE_MoveSFX() {
    if (uMain && uMain->uSFX) uMain->uSFX->PlaySFX(moveSFX, true);
}

// Comparing the flag with waypointReached makes each trigger fire once per change, not once a
// frame.
void SlimeMove::OnUpdate() {
    if (!actions) return;
    const bool spotted = actions->WaypointSpotted();
    if (spotted && !waypointReached) {
        // The pause is timed inside the tactic's own step, so under CHILL it would never end; the
        // saved tactic has to be running.
        actions->SetCurrentEnemyTactic(tactic);
        waypointReached = true;
        Trigger("Stop");
    } else if (!spotted && waypointReached) {
        actions->SetCurrentEnemyTactic(tactic);
        waypointReached = false;
        Trigger("Walk");
    }
}

void SlimeMove::Trigger(const char* name) {
    if (uMain && uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger(name);
}

}  // namespace frost
