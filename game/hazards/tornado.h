// Tornado: a travelling whirlwind that hops along the ground, stuns and then hurts what it
// meets in the same step, and bounces off units while it falls. Its clip ends its life.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace fl {
class Body;
}

namespace frost {

class UnitSFX;

class Tornado : public fl::Component {
    FL_COMPONENT(Tornado)

public:
    void OnTriggerStay(fl::Collider& other) override;
    // Clip events: one of the wind sounds by index; the end of the tornado.
    void AE_WindSFX(int index);
    void AE_Destroy();

    fl::Body* rb = nullptr;
    UnitSFX* uSFX = nullptr;
    fl::LayerMask CollisionStunLayer;
    fl::LayerMask CollisionHitLayer;
    fl::LayerMask CollisionLayer;  // the ground it hops on
    float speedLinear = 3;
    float speedJump = 3;
    std::vector<std::string> windSFX;

protected:
    void OnStart() override;
};

}  // namespace frost
