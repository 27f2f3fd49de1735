/*
 * Spawns the bullet template beside the unit when AE_AddJumpForce is called; that method adds no
 * force to anything. The side comes from the movement component found through uMain.
 */
#include "game/combat/unit_freeze_floor.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"

namespace frost {

FL_DESCRIBE(UnitFreezeFloor) {
    type.Field("uMain", &UnitFreezeFloor::uMain)
        .Field("bulletSpawnOffset", &UnitFreezeFloor::bulletSpawnOffset)
        .Field("bullet", &UnitFreezeFloor::bullet)
        .Op("AE_AddJumpForce", &UnitFreezeFloor::AE_AddJumpForce);
}

void UnitFreezeFloor::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
}

void UnitFreezeFloor::AE_AddJumpForce() {
    if (!bullet) return;
    // Without a hub (a turret, say) the spawner faces right.
    const int facing = uMain && uMain->uMovement ? static_cast<int>(uMain->uMovement->CurrentDirection()) : 1;
    const fl::Vec3 p = GetEntity()->Position();
    // Only x is mirrored: an offset of 0.5 with facing -1 spawns at p.x - 0.5. The rotation is
    // zero whichever way the unit faces.
    GetWorld()->Instantiate(*bullet, {p.x + bulletSpawnOffset.x * facing, p.y + bulletSpawnOffset.y, 0}, {0, 0, 0});
}

}  // namespace frost
