// VerticalHit: a stomp trigger on the feet (or a bump trigger on the head) that is live only
// while its body moves that way fast enough. Each live step it jumps to the other side of
// the centre, so a narrow trigger covers the whole width. A stomp bounces the unit even
// when the blow is refused; a head hit stops the jump only when it is taken.
#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {
class Body;
class Entity;
class BoxCollider;
}  // namespace fl

namespace frost {

class UnitState;

class VerticalHit : public fl::Component {
    FL_COMPONENT(VerticalHit)

public:
    void OnTriggerEnter(fl::Collider& other) override;

    int Side() const { return side; }
    // A live feet trigger whose unit falls onto `unit` from above: over it, with its feet
    // above the unit's middle, or above its top before the last two steps' fall.
    bool StompsFromAbove(const fl::Entity& unit) const;

    fl::Vec2 offset;
    bool topTrigger = false;
    fl::LayerMask CollisionLayer;
    fl::Body* rb = nullptr;
    fl::BoxCollider* bc = nullptr;

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    UnitState* uState = nullptr;  // of the unit the trigger belongs to; none on a block
    int side = 1;
    float fallSpeed = 0;  // of the body when this physics step began
};

// Whether `stomper` comes down on `unit` from above with one of its feet triggers. A unit
// stomped so does not hurt its stomper in that step, with its spikes or its head, so the
// stomp wins whichever contact the step reports first.
bool StompingFromAbove(const fl::Entity& stomper, const fl::Entity& unit);

}  // namespace frost
