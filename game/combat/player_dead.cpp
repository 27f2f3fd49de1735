#include "game/combat/player_dead.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/unit_hurt.h"
#include "game/run/checkpoint.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_main.h"
#include "game/units/unit_state.h"

namespace frost {

// Static, so listeners subscribe without a hero at hand, and they are not told which one died.
fl::Event<> PlayerDead::OnPlayerDead;

FL_DESCRIBE(PlayerDead) {
    type.Field("uMain", &PlayerDead::uMain).Op("AE_DeathDustEnd", &PlayerDead::AE_DeathDustEnd);
}

FL_DESCRIBE(PlayerDeadEvent) {}

void PlayerDead::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    if (!uMain) fl::Log::Warning("No UnitMain component found on " + GetEntity()->Name());
}

void PlayerDead::OnUpdate() {
    if (dead || !uMain || !uMain->uState) return;
    UnitState& st = *uMain->uState;
    const bool lying = st.CurrentState() == UNITSTATE::DEATH;
    // A hero emptied of health that something put back to IDLE is dead too.
    const bool emptied = st.CurrentState() == UNITSTATE::IDLE && uMain->uHurt && uMain->uHurt->CurrentHealth() == 0;
    if (!lying && !emptied) return;
    dead = true;
    // Needed for the emptied case, where the state is still IDLE.
    st.SetCurrentState(UNITSTATE::DEATH);
    if (uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger("DeathDust");
}

void PlayerDead::AE_DeathDustEnd() {
    // With the checkpoints assist a lit lamp takes the hero back: no failure to announce.
    if (Checkpoint::BringBack(*GetWorld())) {
        fl::Entity* replaced = GetEntity();
        replaced->SetActive(false);
        GetWorld()->Destroy(replaced);
        return;
    }
    OnPlayerDead.Raise();
    GetEntity()->SetActive(false);
}

}  // namespace frost
