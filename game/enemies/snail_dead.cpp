/*
 * Spawns the shell template at the snail's position from a clip event and copies the snail's
 * direction to it.
 */
#include "game/enemies/snail_dead.h"

#include "engine/core/world.h"
#include "game/units/unit_movement.h"

namespace frost {

FL_DESCRIBE(SnailDead) { type.Field("shell", &SnailDead::shell).Op("AE_ShellSpawn", &SnailDead::AE_ShellSpawn); }

void SnailDead::AE_ShellSpawn() {
    if (!shell) return;
    fl::Entity* spawned = GetWorld()->Instantiate(*shell, GetEntity()->Position(), {});
    if (!spawned) return;
    // The shell stays in the level even if either unit has no movement; only the direction is then
    // not copied.
    auto* own = GetEntity()->GetComponent<UnitMovement>();
    auto* theirs = spawned->GetComponent<UnitMovement>();
    // The field only: the shell is not turned round.
    if (own && theirs) theirs->SetCurrentDirection(own->CurrentDirection());
}

}  // namespace frost
