// VerticalHitRaycast: lets a jumping hero break what is over its head. From a child entity
// above the head it casts a short ray down every frame; a thing that takes the blow cuts
// the jump off. One bump per airborne phase, one more after a second jump; landing re-arms.
#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {
class PhysicsWorld;
}

namespace frost {

class UnitJump;
class UnitState;

class VerticalHitRaycast : public fl::Component {
    FL_COMPONENT(VerticalHitRaycast)

public:
    bool FirstHit() const { return firstHit; }
    bool SecondHit() const { return secondHit; }
    int Side() const { return side; }

    fl::Vec2 offset;  // local position: x to the side (mirrored by `side`), y up
    fl::LayerMask CollisionLayer;
    UnitJump* uJ = nullptr;
    int side = 1;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool Armed() const;
    bool SecondJumpDone() const;
    bool Cast();

    UnitState* uState = nullptr;
    fl::PhysicsWorld* physics = nullptr;
    bool firstHit = false;
    bool secondHit = false;
};

}  // namespace frost
