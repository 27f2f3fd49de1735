// Bullet: a projectile that damages the first thing on its layers that takes the blow,
// and breaks on anything on its layers that cannot be damaged (walls). A target that
// refuses the blow is flown through.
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

class Bullet : public fl::Component {
    FL_COMPONENT(Bullet)

public:
    void OnTriggerEnter(fl::Collider& other) override { Contact(other); }
    void OnTriggerStay(fl::Collider& other) override { Contact(other); }

    fl::Body* rb = nullptr;
    UnitSFX* uSFX = nullptr;
    fl::LayerMask CollisionLayer;
    float speedLinear = 3;   // units per second
    float speedAngular = 3;  // degrees per second
    std::string hitSFX;
    std::shared_ptr<fl::Template> hitVFX;

protected:
    void OnStart() override;

private:
    void Contact(fl::Collider& other);
};

// What Bullet and Snowball share: finding their parts, the launch along their angle, the
// impact sound and effect.
namespace projectile {
void Launch(fl::Component& self, fl::Body*& rb, UnitSFX*& uSFX, float speedLinear, float speedAngular);
void Impact(fl::Component& self, UnitSFX* uSFX, const std::string& hitSFX, const fl::Template* hitVFX);
}  // namespace projectile

}  // namespace frost
