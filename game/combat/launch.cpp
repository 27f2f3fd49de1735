#include "game/combat/launch.h"

#include <cmath>

#include "engine/core/entity.h"

namespace frost {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

fl::Vec3 LaunchEuler(float degrees) {
    // Pointing left means a half turn about y, after which the in-plane angle runs the other way.
    const bool left = std::cos(degrees * kDegToRad) < -1e-6f;
    return left ? fl::Vec3{0, 180, 180 - degrees} : fl::Vec3{0, 0, degrees};
}

float LaunchAngle(const fl::Entity& e) {
    const fl::Vec2 r = e.Right();
    return std::atan2(r.y, r.x) / kDegToRad;
}

fl::Vec2 LaunchVelocity(const fl::Entity& e, float speed) {
    const float a = LaunchAngle(e) * kDegToRad;
    return {speed * std::cos(a), speed * std::sin(a)};
}

}  // namespace frost
