/*
 * Turns one convex outline, given in entity space, into at most one Box2D polygon. The setters
 * only store a value and mark the shape dirty. BuildShapes does the checking: it tests the raw
 * points with IsConvex, maps them to body space, tests the area there, and appends a shape only if
 * both tests pass. Bounds uses the points as they are, so an outline that builds no shape still
 * has bounds.
 */
#include "engine/physics/polygon_collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace fl {

FL_DESCRIBE(PolygonCollider) {
    type.Field("points", &PolygonCollider::points)
        .Field("offset", &PolygonCollider::offset)
        .Field("isTrigger", static_cast<bool PolygonCollider::*>(&PolygonCollider::isTrigger))
        .Field("oneWay", static_cast<bool PolygonCollider::*>(&PolygonCollider::oneWay))
        .Field("material", static_cast<PhysicsMaterialRef PolygonCollider::*>(&PolygonCollider::material));
}

void PolygonCollider::SetPoints(std::vector<Vec2> value) {
    points = std::move(value);
    MarkShapeDirty();
}

void PolygonCollider::SetOffset(Vec2 value) {
    offset = value;
    MarkShapeDirty();
}

bool PolygonCollider::IsConvex(const std::vector<Vec2>& outline) {
    const size_t n = outline.size();
    if (n < 3 || n > static_cast<size_t>(kMaxPoints)) return false;
    // The sign of the first real turn (1 left, -1 right) that later corners must match. For (0,0),
    // (1,0), (1,1) the cross product is 1 * 1 - 0 * 0 = 1, a left turn.
    int turn = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % n], c = outline[(i + 2) % n];
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(cross) < 1e-7f) continue;  // collinear points do not decide
        int s = cross > 0 ? 1 : -1;
        if (turn != 0 && s != turn) return false;
        turn = s;
    }
    // Still 0 when all points lie on one line, which is no polygon.
    return turn != 0;
}

Box PolygonCollider::Bounds() const {
    if (points.empty()) return {GetEntity()->Position().xy(), {0, 0}};
    Affine2 m = GetEntity()->WorldMatrix();
    // Inverted limits, so the first point sets both corners.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 p : points) {
        Vec2 w = m.Apply(offset + p);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void PolygonCollider::BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const {
    if (!IsConvex(points)) {
        Log::Error("PolygonCollider on " + GetEntity()->Name() + ": field \"points\" must be a convex outline of 3 to " +
                   std::to_string(kMaxPoints) + " points; no shape built");
        return;
    }
    // IsConvex has already capped the count at kMaxPoints, so the fixed array cannot overflow.
    b2Vec2 pts[kMaxPoints];
    int n = 0;
    for (Vec2 p : points) {
        Vec2 b = toBody.Apply(offset + p);
        pts[n++] = {b.x, b.y};
    }
    float area = 0;
    // Shoelace sum: twice the signed area, negative for clockwise points, hence the fabs and the
    // half below. It is taken after toBody, so a small entity scale can also make the outline too
    // small.
    for (int i = 0; i < n; ++i) area += b2Cross(pts[i], pts[(i + 1) % n]);
    // Box2D welds points closer than half a linear slop and cannot build a flat polygon.
    if (std::fabs(area) * 0.5f < 4 * b2_linearSlop * b2_linearSlop) {
        Log::Warning("PolygonCollider on " + GetEntity()->Name() + ": outline too small for a shape, ignored");
        return;
    }
    auto poly = std::make_unique<b2PolygonShape>();
    poly->Set(pts, n);  // orders the points, so a mirrored outline is fine
    poly->m_radius = 0;  // the outline is the surface, as for a box without rounding
    out.push_back(std::move(poly));
}

}  // namespace fl
