// Surface material shared by bodies and colliders: a data asset (content/data/NAME.json)
// or an inline record in a template.
#pragma once

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/registry.h"

namespace fl {

class PhysicsMaterial {
    FL_RECORD(PhysicsMaterial)
public:
    float friction = 0.4f;
    float bounciness = 0.0f;  // Box2D restitution
};

using PhysicsMaterialRef = std::shared_ptr<PhysicsMaterial>;

}  // namespace fl
