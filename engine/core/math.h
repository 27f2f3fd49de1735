// Small value types shared by the whole engine: vectors, colours, boxes.
#pragma once

#include <cmath>
#include <cstdint>

namespace fl {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares components exactly, so results that differ by a rounding error are unequal;
    // Approximately allows a tolerance.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float Dot(Vec2 o) const { return x * o.x + y * o.y; }
    Vec2 Normalized() const {
        float l = Length();
        // A length of 1e-9 or less gives the zero vector instead of a division by almost nothing;
        // (3, 4) has length 5 and becomes (0.6, 0.8).
        return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and gets z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// RGBA with components 0..1, like authored colours.
struct Color {
    // Opaque white, which leaves the other colour unchanged in the product below.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

// Axis-aligned box by centre and half extents.
struct Box {
    Vec2 center;
    // Half the width and height: a box of 4 by 2 stores (2, 1).
    Vec2 half;
    Vec2 Min() const { return center - half; }
    Vec2 Max() const { return center + half; }
    Vec2 Size() const { return half * 2.0f; }
    // Boxes overlap when, on both axes, their centres are no further apart than the sum of the
    // half extents. Touching edges count: half widths 1 and 2 with centres 3 apart give 3 <= 3.
    bool Overlaps(const Box& o) const {
        return std::fabs(center.x - o.center.x) <= half.x + o.half.x &&
               std::fabs(center.y - o.center.y) <= half.y + o.half.y;
    }
    bool Contains(Vec2 p) const {
        return std::fabs(p.x - center.x) <= half.x && std::fabs(p.y - center.y) <= half.y;
    }
};

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// Rounds to the nearest integer; halves go to the even neighbour (banker's rounding),
// which is what the game's "nearest" means everywhere.
inline float Nearest(float v) { return std::nearbyint(v); }
// In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The rounded value must fit an int, or
// the cast is undefined.
inline int NearestInt(float v) { return static_cast<int>(std::nearbyint(v)); }

// Expects lo <= hi. NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is not clamped, so values outside 0..1 extrapolate: Lerp(10, 20, 1.5) gives 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
// The tolerance is absolute: near 1000, neighbouring floats are about 6e-5 apart, so the default
// accepts only equal values there.
inline bool Approximately(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }
float MoveTowards(float current, float target, float maxDelta);

}  // namespace fl
