// UnitFreezeFloor: drops a projectile beside the unit on an animation frame (a landing
// stomp that freezes the floor, a spit), without aiming.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class UnitMain;

class UnitFreezeFloor : public fl::Component {
    FL_COMPONENT(UnitFreezeFloor)

public:
    void AE_AddJumpForce();

    UnitMain* uMain = nullptr;
    fl::Vec2 bulletSpawnOffset;  // x mirrored by the facing
    std::shared_ptr<fl::Template> bullet;

protected:
    void OnStart() override;
};

}  // namespace frost
