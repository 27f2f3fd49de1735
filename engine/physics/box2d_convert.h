// Conversions between the engine's types and Box2D's. Internal to the physics module.
#pragma once

#include <box2d/box2d.h>

#include "engine/core/math.h"
#include "engine/physics/body.h"

namespace fl {

inline b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

inline b2BodyType B2(BODYTYPE t) {
    return t == BODYTYPE::DYNAMIC ? b2_dynamicBody : t == BODYTYPE::KINEMATIC ? b2_kinematicBody : b2_staticBody;
}

}  // namespace fl
