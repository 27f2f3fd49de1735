/*
 * An attack or throw input moves the unit into ATTACK and triggers the animation, but creates
 * nothing yet. The projectile appears only when AE_Throw runs, and AE_StopThrow then hands the
 * state back through the movement component. ATTACK must therefore be left by that last call.
 */
#include "game/combat/unit_throw.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/launch.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(UnitThrow) {
    type.Field("uMain", &UnitThrow::uMain)
        .Field("bulletSpawnOffset", &UnitThrow::bulletSpawnOffset)
        .Field("bullet", &UnitThrow::bullet)
        .Field("angle", &UnitThrow::angle)
        .Field("throwSFX", &UnitThrow::throwSFX)
        .Op("OnAttack", &UnitThrow::OnAttack)
        .Op("OnThrow", &UnitThrow::OnThrow)
        .Op("AE_Throw", &UnitThrow::AE_Throw)
        .Op("AE_StopThrow", &UnitThrow::AE_StopThrow);
}

void UnitThrow::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    if (!uMain) fl::Log::Warning("No UnitMain component found on " + GetEntity()->Name());
}

void UnitThrow::OnThrow(float value) {
    // Rounding makes 0.5 the threshold: an input of 0.5 becomes 1 and throws, 0.4 becomes 0 and
    // does not.
    if (std::lround(value) > 0) Throw();
}

void UnitThrow::Throw() {
    if (!uMain || !uMain->uState) return;
    UnitState& st = *uMain->uState;
    if (!IsIn(st.StatesReadyToThrow(), st.CurrentState())) return;
    st.SetCurrentState(UNITSTATE::ATTACK);
    if (uMain->uAnimator) uMain->uAnimator->SetAnimatorTrigger("Throw");
}

void UnitThrow::AE_Throw() {
    const int d = uMain && uMain->uMovement ? static_cast<int>(uMain->uMovement->CurrentDirection()) : 1;
    // Mirrors the angle about the vertical: 45 stays 45 facing right and becomes 135 facing left.
    // A unit without a movement component uses a d of 1.
    const float theta = d == static_cast<int>(DIRECTION::RIGHT) ? angle : 180 - angle;
    if (bullet) {
        const fl::Vec3 p = GetEntity()->Position();
        GetWorld()->Instantiate(*bullet, {p.x + bulletSpawnOffset.x * d, p.y + bulletSpawnOffset.y, 0},
                                LaunchEuler(theta));
    }
    if (uMain && uMain->uSFX) uMain->uSFX->PlaySFX(throwSFX, true);
}

void UnitThrow::AE_StopThrow() {
    if (uMain && uMain->uMovement) uMain->uMovement->ResetState();
}

}  // namespace frost
