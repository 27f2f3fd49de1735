/*
 * Creates an enemy from a template at the spawner's position and gives it a facing, a matching
 * sideways push and a sound. Spawn can be called directly or as a registered operation, and
 * MushroomTrigger uses it too.
 */
#include "game/enemies/enemy_spawner.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(EnemySpawner) {
    type.Field("enemyTemplate", &EnemySpawner::enemyTemplate)
        .Field("spawnSFX", &EnemySpawner::spawnSFX)
        .Field("uSFX", &EnemySpawner::uSFX)
        .Op("Spawn", &EnemySpawner::Spawn);
}

void EnemySpawner::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
}

fl::Entity* EnemySpawner::Spawn() {
    if (!enemyTemplate) {
        fl::Log::Warning("EnemySpawner on " + GetEntity()->Name() + " has no enemy template");
        return nullptr;
    }
    fl::Entity* enemy = GetWorld()->Instantiate(*enemyTemplate, GetEntity()->Position(), {});
    // Callers must expect null here as well as for a missing template.
    if (!enemy) return nullptr;
    // (-1) to the power 1 or 2: left or right with equal chance.
    const int direction = fl::Random::Range(1, 3) == 1 ? -1 : 1;
    // The same sign sets the facing and the push below, so the enemy hops the way it looks.
    if (auto* movement = enemy->GetComponent<UnitMovement>())
        movement->SetCurrentDirection(static_cast<DIRECTION>(direction));
    // The upper bounds are exclusive: h is 2 or 3 and v is 5 to 7. Direction -1 with h 3 and v 6
    // gives a velocity of (-3, 6).
    const int h = fl::Random::Range(2, 4);
    const int v = fl::Random::Range(5, 8);
    if (auto* body = enemy->GetComponent<fl::Body>())
        body->SetVelocity({static_cast<float>(h * direction), static_cast<float>(v)});
    if (uSFX) uSFX->PlaySFX(spawnSFX, true);
    return enemy;
}

}  // namespace frost
