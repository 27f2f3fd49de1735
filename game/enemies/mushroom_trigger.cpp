/*
 * Swaps an entity tagged Mushroom for one spawned by the EnemySpawner on the same entity.
 */
#include "game/enemies/mushroom_trigger.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/enemies/enemy_spawner.h"

namespace frost {

FL_DESCRIBE(MushroomTrigger) {}

void MushroomTrigger::OnTriggerEnter(fl::Collider& other) {
    fl::Entity* food = other.GetEntity();
    // The pending check stops one mushroom from spawning twice before it is removed.
    if (!food || !food->CompareTag("Mushroom") || food->DestroyPending()) return;
    if (auto* spawner = GetEntity()->GetComponent<EnemySpawner>()) spawner->Spawn();
    GetWorld()->Destroy(food);
}

}  // namespace frost
