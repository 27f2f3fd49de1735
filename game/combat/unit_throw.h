// UnitThrow: the throwing attack. A throw puts the unit into ATTACK and plays its throw
// clip; the clip's release frame spawns the projectile along the unit's facing.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "game/combat/unit_attack.h"

namespace frost {

class UnitMain;

class UnitThrow : public UnitAttack {
    FL_COMPONENT(UnitThrow)

public:
    void OnAttack() override { Throw(); }
    // Throw input: a press throws, a release does nothing.
    void OnThrow(float value);
    void Throw();
    // Release frame of the throw clip.
    void AE_Throw();
    // End of the throw clip.
    void AE_StopThrow();

    UnitMain* uMain = nullptr;
    fl::Vec2 bulletSpawnOffset;  // x mirrored by the facing
    std::shared_ptr<fl::Template> bullet;
    float angle = 45;  // for a unit facing right
    std::string throwSFX;

protected:
    void OnStart() override;
};

}  // namespace frost
