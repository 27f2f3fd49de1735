/*
 * Bridges the in-level displays to the hero's UnitHurt component, so they can read and set health
 * without handling that component themselves.
 */
#include "game/menus/hero_health.h"

#include "engine/core/entity.h"
#include "game/combat/unit_hurt.h"

namespace frost {

bool ReadHeroHealth(const fl::Entity* hero, int& current, int& maximum) {
    // Cleared before the lookup, so a null hero or one without UnitHurt leaves both outputs at 0.
    current = maximum = 0;
    auto* hurt = hero ? hero->GetComponent<UnitHurt>() : nullptr;
    if (!hurt) return false;
    current = hurt->CurrentHealth();
    maximum = hurt->MaxHealth();
    return true;
}

void WriteHeroHealth(fl::Entity* hero, int current) {
    if (auto* hurt = hero ? hero->GetComponent<UnitHurt>() : nullptr) hurt->SetCurrentHealth(current);
}

}  // namespace frost
