// VerticalHitBlock: a head trigger for bumping things from below. It stops the rising
// unit's jump first and then strikes, so the unit bounces off whatever it bumps.
#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {
class Body;
class BoxCollider;
}  // namespace fl

namespace frost {

class VerticalHitBlock : public fl::Component {
    FL_COMPONENT(VerticalHitBlock)

public:
    void OnTriggerEnter(fl::Collider& other) override;

    int Side() const { return side; }

    fl::Vec2 offset;
    bool topTrigger = true;
    fl::LayerMask CollisionLayer;
    fl::Body* rb = nullptr;
    fl::BoxCollider* bc = nullptr;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    int side = 1;
};

}  // namespace frost
