// Snowball: a projectile that freezes what it can, else hurts, and leaves an ice block
// where nothing took the blow (walls, units that refuse it).
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace fl {
class Body;
}

namespace frost {

class UnitSFX;

class Snowball : public fl::Component {
    FL_COMPONENT(Snowball)

public:
    void OnTriggerEnter(fl::Collider& other) override { Contact(other); }
    void OnTriggerStay(fl::Collider& other) override { Contact(other); }

    fl::Body* rb = nullptr;
    UnitSFX* uSFX = nullptr;
    fl::LayerMask CollisionHitLayer;
    fl::LayerMask CollisionFrostLayer;
    float speedLinear = 3;
    float speedAngular = 3;
    std::string hitSFX;
    std::shared_ptr<fl::Template> hitVFX;
    std::shared_ptr<fl::Template> iceBlock;

protected:
    void OnStart() override;

private:
    void Contact(fl::Collider& other);
};

}  // namespace frost
