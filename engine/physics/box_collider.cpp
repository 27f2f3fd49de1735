/*
 * Turns an authored box into a world-space bounding box for callers and a Box2D polygon for the
 * simulation. Both start from the same four corners around the offset, but Bounds() uses the
 * entity's world matrix and BuildShapes the transform into the body's space. Setters mark the
 * shape dirty so the fixtures get rebuilt, while Bounds() notices changes by comparing its cached
 * inputs.
 */
#include "engine/physics/box_collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace fl {

FL_DESCRIBE(BoxCollider) {
    // The casts are needed because a pointer to an inherited member has the base class's type.
    type.Field("size", &BoxCollider::size)
        .Field("offset", &BoxCollider::offset)
        .Field("edgeRadius", &BoxCollider::edgeRadius)
        .Field("isTrigger", static_cast<bool BoxCollider::*>(&BoxCollider::isTrigger))
        .Field("oneWay", static_cast<bool BoxCollider::*>(&BoxCollider::oneWay))
        .Field("material", static_cast<PhysicsMaterialRef BoxCollider::*>(&BoxCollider::material));
}

void BoxCollider::SetSize(Vec2 value) {
    size = value;
    MarkShapeDirty();
}

void BoxCollider::SetOffset(Vec2 value) {
    offset = value;
    MarkShapeDirty();
}

void BoxCollider::SetEdgeRadius(float value) {
    edgeRadius = std::max(0.0f, value);
    MarkShapeDirty();
}

Box BoxCollider::Bounds() const {
    const Affine2 m = GetEntity()->WorldMatrix();
    const float key[6] = {m.a, m.b, m.c, m.d, m.t.x, m.t.y};
    BoundsCache& k = bounds_;
    // The edge radius is not compared because the bounds leave it out.
    if (k.valid && std::memcmp(k.m, key, sizeof key) == 0 && std::memcmp(&k.size, &size, sizeof size) == 0 &&
        std::memcmp(&k.offset, &offset, sizeof offset) == 0)
        return k.box;
    Vec2 h = size * 0.5f;
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    // A rotated box needs all four corners: size (2, 1) turned by 90 degrees gives half extents
    // (0.5, 1).
    for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
        Vec2 w = m.Apply(offset + c);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    std::memcpy(k.m, key, sizeof key);
    k.size = size;
    k.offset = offset;
    k.box = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    k.valid = true;
    return k.box;
}

void BoxCollider::BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const {
    Vec2 h = size * 0.5f;
    b2Vec2 pts[4];
    int i = 0;
    for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
        Vec2 p = toBody.Apply(offset + c);
        pts[i++] = {p.x, p.y};
    }
    // Box2D welds points closer than half a linear slop and cannot build a flat polygon.
    float w = b2Distance(pts[0], pts[1]), hgt = b2Distance(pts[1], pts[2]);
    // Sides are measured after the transform, so a small entity scale can also end here, with
    // nothing appended to out.
    if (w < 2 * b2_linearSlop || hgt < 2 * b2_linearSlop) {
        Log::Warning("BoxCollider on " + GetEntity()->Name() + ": size too small for a shape, ignored");
        return;
    }
    auto poly = std::make_unique<b2PolygonShape>();
    poly->Set(pts, 4);  // orders the corners, so a mirrored box is fine
    // Replaces Box2D's default polygon skin, and is not scaled by toBody.
    poly->m_radius = edgeRadius;
    out.push_back(std::move(poly));
}

}  // namespace fl
