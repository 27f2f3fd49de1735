// PolygonCollider: one convex polygon of 3 to 8 points (entity space, around `offset`).
// Scale and the entity's mirror apply to the points. A concave or over-long outline is an
// authoring error: it is logged and the collider builds no shape.
#pragma once

#include <vector>

#include "engine/physics/collider.h"

namespace fl {

class PolygonCollider : public Collider {
    FL_COMPONENT(PolygonCollider)
public:
    static constexpr int kMaxPoints = 8;

    const std::vector<Vec2>& Points() const { return points; }
    void SetPoints(std::vector<Vec2> value);
    Vec2 Offset() const { return offset; }
    void SetOffset(Vec2 value);
    // True for 3..8 points turning one way (either winding).
    static bool IsConvex(const std::vector<Vec2>& outline);

    Box Bounds() const override;

protected:
    void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    std::vector<Vec2> points;
    Vec2 offset;
};

}  // namespace fl
