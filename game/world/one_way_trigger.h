// OneWayTrigger: a gate that reports bodies leaving it on the chosen side, i.e. crossing
// it in one direction. Walking in and turning back is not a pass.
#pragma once

#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace fl {
class BoxCollider;
}

namespace frost {

enum class PASSDIRECTION { LEFT_RIGHT = 1, RIGHT_LEFT = 2, TOP_DOWN = 3, DOWN_TOP = 4 };

class OneWayTrigger : public fl::Component {
    FL_COMPONENT(OneWayTrigger)
public:
    fl::LayerMask CollisionLayer;
    PASSDIRECTION passDir = PASSDIRECTION::LEFT_RIGHT;
    // Authored as "OnStart" (the name would clash with the first-activation hook).
    fl::BoundEvent onStartEvent;
    fl::BoundEvent OnPassed;

    // Hands the last body that passed to the ITarget of this gate's entity.
    void GetPassedBody();
    bool IsRightDirection(const fl::Collider& other) const;
    fl::Entity* ObjectPassed() const { return objectPassed.Get(); }

    void OnTriggerExit(fl::Collider& other) override;

protected:
    void OnStart() override;

private:
    fl::BoxCollider* bc = nullptr;
    fl::EntityRef objectPassed;
};

}  // namespace frost

template <>
struct fl::EnumNames<frost::PASSDIRECTION> {
    static std::vector<std::pair<const char*, int>> Get() {
        return {{"LEFT_RIGHT", 1}, {"RIGHT_LEFT", 2}, {"TOP_DOWN", 3}, {"DOWN_TOP", 4}};
    }
};
