// How thrown things carry their launch angle: as the way their local x axis points. A
// projectile thrown to the left is mirrored like the units and keeps the throw's angle
// in its own frame, so its sprite and effects face the way it flies.
#pragma once

#include "engine/core/math.h"

namespace fl {
class Entity;
}

namespace frost {

// The rotation to spawn with for a launch at `degrees` (0 = right, 90 = up, 180 = left).
fl::Vec3 LaunchEuler(float degrees);
// The launch angle an entity carries, in degrees.
float LaunchAngle(const fl::Entity& e);
// `speed` along the entity's launch angle.
fl::Vec2 LaunchVelocity(const fl::Entity& e, float speed);

}  // namespace frost
