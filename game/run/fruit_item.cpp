/*
 * Handles a fruit from touch to removal, and the spawner that swaps itself for a randomly chosen
 * fruit. A taken fruit is announced first, then either hidden by the current lamp or destroyed;
 * PutBack undoes the hiding.
 */
#include "game/run/fruit_item.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/run/checkpoint.h"
#include "game/units/unit_sfx.h"

namespace frost {

fl::Event<> FruitItem::OnCollectFruit;

FL_DESCRIBE(FruitItem) {
    type.Field("uSFX", &FruitItem::uSFX)
        .Field("collectFruitSFX", &FruitItem::collectFruitSFX)
        .Field("collectFruitVFX", &FruitItem::collectFruitVFX);
}

FL_DESCRIBE(FruitItemSpawner) { type.Field("fruitsList", &FruitItemSpawner::fruitsList); }

void FruitItem::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
}

void FruitItem::OnTriggerEnter(fl::Collider& other) {
    if (!other.GetEntity()->CompareTag("Player")) return;
    // Stops a second collider of the hero from counting the fruit again.
    if (collected || !GetEntity()->ActiveInHierarchy()) return;
    collected = true;
    OnCollectFruit.Raise();
    if (uSFX) uSFX->PlaySFX(collectFruitSFX, true);
    if (collectFruitVFX) GetWorld()->Instantiate(*collectFruitVFX, GetEntity()->Position(), {});
    if (!Checkpoint::HoldPickup(*GetWorld(), GetEntity())) GetWorld()->Destroy(GetEntity());
}

void FruitItem::PutBack() {
    // Without this reset the returned fruit would be visible but could not be taken.
    collected = false;
    GetEntity()->SetActive(true);
}

void FruitItemSpawner::OnStart() {
    if (fruitsList.empty()) {
        fl::Log::Error("FruitItemSpawner " + GetEntity()->Name() + " has no fruits to spawn");
        return;
    }
    // The upper bound has to be exclusive: three fruits allow picks 0, 1 and 2.
    int pick = fl::Random::Range(0, static_cast<int>(fruitsList.size()));
    // An empty entry spawns nothing and leaves the spawner in place.
    if (!fruitsList[pick]) return;
    fl::Entity* fruit = GetWorld()->Instantiate(*fruitsList[pick], GetEntity()->Position(), {});
    // Placed beside the spawner, not under it, because the spawner is destroyed next.
    if (fruit) fruit->SetParent(GetEntity()->Parent(), true);
    GetWorld()->Destroy(GetEntity());
}

}  // namespace frost
