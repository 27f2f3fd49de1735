// SurfaceFriction: a trigger area (mud, ice) that scales the walking and the first jump of
// the units inside it, and gives the defaults back when they leave.
#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace frost {

class SurfaceFriction : public fl::Component {
    FL_COMPONENT(SurfaceFriction)

public:
    void OnTriggerEnter(fl::Collider& other) override;
    void OnTriggerExit(fl::Collider& other) override;

    fl::LayerMask CollisionLayer;
    float walkSpeedMultiplexer = 0.3f;
    float walkAcceleration = 1;
    float walkOffAcceleration = 1;
    float jumpNum = 5;
    float jumpSpeedMultiplexer = 0.5f;
};

}  // namespace frost
