// BoxCollider: a box of `size` around `offset` (entity space) with rounded corners of
// `edgeRadius`. Scale and the entity's mirror apply to size and offset; the radius is
// added outside the box, so the solid surface is Bounds() grown by EdgeRadius().
#pragma once

#include "engine/physics/collider.h"

namespace fl {

class BoxCollider : public Collider {
    FL_COMPONENT(BoxCollider)
public:
    Vec2 Size() const { return size; }
    void SetSize(Vec2 value);
    Vec2 Offset() const { return offset; }
    void SetOffset(Vec2 value);
    float EdgeRadius() const override { return edgeRadius; }
    void SetEdgeRadius(float value);

    Box Bounds() const override;

protected:
    void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    Vec2 size{1, 1};
    Vec2 offset;
    float edgeRadius = 0;
    // The last bounds and what they were worked out from: units ask for them many times a
    // step while neither the box nor the entity's transform changes. Compared bit for bit,
    // so a cached answer is exactly the one a fresh one would be.
    struct BoundsCache {
        float m[6] = {};  // the world matrix's a, b, c, d, t.x, t.y
        Vec2 size, offset;
        Box box;
        bool valid = false;
    };
    mutable BoundsCache bounds_;
};

}  // namespace fl
