/*
 * Passes a touch on to the victim, the shell's movement and the shell's own UnitHurt, then plays
 * sound and effect. Entering and staying contacts take the same path.
 */
#include "game/enemies/shell.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/unit_hurt.h"
#include "game/enemies/snail_shell_move.h"
#include "game/shared/find_interface.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(Shell) {
    type.Field("uSFX", &Shell::uSFX)
        .Field("CollisionLayer", &Shell::CollisionLayer)
        .Field("hitSFX", &Shell::hitSFX)
        .Field("hitVFX", &Shell::hitVFX);
}

void Shell::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponentInParent<UnitSFX>();
}

void Shell::Touch(fl::Collider& other) {
    fl::Entity* victim = other.GetEntity();
    if (!victim || !CollisionLayer.Contains(victim->Layer())) return;
    fl::Entity* self = GetEntity();
    auto* move = self->GetComponentInParent<SnailShellMove>();
    // The trigger sits inside the shell's own body, which is on the enemies' layer too.
    fl::Entity* shell = move ? move->GetEntity() : self;
    // Without this the shell would strike itself through its own colliders.
    if (victim == shell || victim->IsDescendantOf(shell)) return;
    if (IDamagable* target = FindOnEntity<IDamagable>(victim)) {
        target->Hit(self);
        // The slide is ended before the shell takes its own blow, so the slide's fixed speed does
        // not override the knock back.
        if (move) move->HitShell();
        if (auto* own = self->GetComponentInParent<UnitHurt>()) own->Hit(victim);
    }
    // Sound and effect also play for a victim on the layer that cannot be damaged.
    if (uSFX) uSFX->PlaySFX(hitSFX, true);
    if (hitVFX) GetWorld()->Instantiate(*hitVFX, self->Position(), {});
}

}  // namespace frost
