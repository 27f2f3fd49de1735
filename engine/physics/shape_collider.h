// ShapeCollider: a collider made of many shapes set by code, for tilemap chunks and other
// built geometry. Queries and contacts report it (and its body's entity) like any
// collider. Typical use, one per chunk:
//
//   auto* c = chunkEntity->AddComponent<ShapeCollider>();
//   c->SetShapes(ShapeSet::FromCells(solidCells, {0, 0}, 1.0f));   // rebuilt in place
//
// Solid regions should be given as outline loops (FromCells does this): neighbouring
// cells then share no inner edges and bodies slide across cell seams without catching.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"

namespace fl {

// Shapes in the collider entity's local space.
struct ShapeSet {
    // Closed outlines, counter-clockwise around solid ground, clockwise around holes.
    // Built as Box2D chain loops (ghost vertices), inside counts as solid for queries.
    std::vector<std::vector<Vec2>> loops;
    // Open one-sided surfaces: solid on the right of the point order, so a floor facing
    // up runs from right to left.
    struct Chain {
        std::vector<Vec2> points;
        Vec2 ghostBefore, ghostAfter;
        bool hasGhosts = false;    // false: ends extend the first and last segments
    };
    std::vector<Chain> chains;
    // Loose convex pieces (at most 8 points each) and boxes, with an optional rounding.
    struct Polygon {
        std::vector<Vec2> points;
        float radius = 0;
    };
    std::vector<Polygon> polygons;
    std::vector<Box> boxes;

    bool Empty() const { return loops.empty() && chains.empty() && polygons.empty() && boxes.empty(); }

    // Outlines of a set of solid grid cells (cell (i, j) covers origin + (i, j) * cellSize
    // to one cell further): one loop per connected region and hole, collinear points merged.
    static ShapeSet FromCells(const std::vector<std::pair<int, int>>& cells, Vec2 origin, float cellSize);
    // The same from a w x h bitmap, row by row from the lower left (non-zero = solid).
    static ShapeSet FromBitmap(const std::vector<char>& solid, int w, int h, Vec2 origin, float cellSize);
};

class ShapeCollider : public Collider {
    FL_COMPONENT(ShapeCollider)
public:
    // Replaces every shape; the fixtures are rebuilt before the next step or query.
    void SetShapes(ShapeSet shapes);
    const ShapeSet& Shapes() const { return Current(); }
    void Clear() { SetShapes({}); }
    // Shapes made on demand: after Invalidate, `source` runs once, when the shapes are next
    // needed (the next step or query), however many times Invalidate was called before.
    void SetShapeSource(std::function<ShapeSet()> source);
    void Invalidate();

    Box Bounds() const override;

protected:
    void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const override;
    bool ContainsPointExtra(Vec2 worldPoint) const override;
    bool HasOutlines() const override { return !Current().loops.empty(); }

private:
    const ShapeSet& Current() const;

    mutable ShapeSet shapes;
    std::function<ShapeSet()> source;
    mutable bool stale = false;
};

}  // namespace fl
