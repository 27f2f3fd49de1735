// Exact geometry the queries need and Box2D 2.4 does not give: rays against the rounded
// surface (core shape grown by its radius) and distances that honour the radius.
// Internal to the physics module.
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <vector>

namespace fl {

// Edges and chains (tilemap outlines) count as the bare line: their Box2D skin radius is
// left out of every query.
// Ray from p along unit direction d, up to maxT. Starting inside or on the surface gives
// t = 0 and n = -d. Returns false when the ray misses.
bool RayVsRounded(const b2Vec2* vertices, int count, float radius, b2Vec2 p, b2Vec2 d, float maxT, float& t,
                  b2Vec2& n);
bool RayVsFixture(const b2Fixture* f, int child, b2Vec2 p, b2Vec2 d, float maxT, float& t, b2Vec2& n);

// Distance between the rounded surfaces (0 when they overlap).
float ShapeDistance(const b2Shape& a, int childA, const b2Transform& xfA, const b2Shape& b, int childB,
                    const b2Transform& xfB);
// Distance from a point to the rounded surface (0 inside); `closest` gets the nearest point.
float PointDistance(b2Vec2 p, const b2Shape& s, int child, const b2Transform& xf, b2Vec2* closest = nullptr);

// A sharp box of half extents `half` (Box2D's boxes carry a skin radius by default).
b2PolygonShape QueryBox(b2Vec2 half);

// Earliest touch of `box` (at xf) moved by `translation` against a fixed shape; false when
// it never touches or overlaps at the start. t is the fraction of the translation.
bool ShapeCastHit(const b2PolygonShape& box, const b2Transform& xf, b2Vec2 translation, const b2Shape& s, int child,
                  const b2Transform& xfS, float& t, b2Vec2& point, b2Vec2& normal);

struct Outline {
    std::vector<b2Vec2> points;
    bool closed = true;
};
// World outlines of a fixture for debug drawing; rounded corners drawn as short arcs.
std::vector<Outline> FixtureOutlines(const b2Fixture* f);

}  // namespace fl
