/*
 * Holds a set of loops, chains, polygons and boxes and turns them into Box2D shapes. Grid cells
 * become outlines first: FromCells packs them into a bitmap, and FromBitmap collects the edges
 * between solid and empty cells and links them into loops. The collider's readers go through
 * Current, which runs a pending source before returning the set. BuildShapes then maps each piece
 * to body space, skipping with a warning those too small or malformed for Box2D, while
 * ContainsPointExtra tests points against the loops alone.
 */
#include "engine/physics/shape_collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <array>

#include "engine/core/log.h"

namespace fl {

FL_DESCRIBE(ShapeCollider) {
    type.Field("isTrigger", static_cast<bool ShapeCollider::*>(&ShapeCollider::isTrigger))
        .Field("oneWay", static_cast<bool ShapeCollider::*>(&ShapeCollider::oneWay))
        .Field("material", static_cast<PhysicsMaterialRef ShapeCollider::*>(&ShapeCollider::material));
}

// ---- outlines of grid cells -----------------------------------------------------------

ShapeSet ShapeSet::FromCells(const std::vector<std::pair<int, int>>& cells, Vec2 origin, float cellSize) {
    // The limits below start from cells[0], so an empty list has to leave here.
    if (cells.empty()) return {};
    int i0 = cells[0].first, i1 = i0, j0 = cells[0].second, j1 = j0;
    for (auto [i, j] : cells) {
        i0 = std::min(i0, i);
        i1 = std::max(i1, i);
        j0 = std::min(j0, j);
        j1 = std::max(j1, j);
    }
    // The bitmap covers only the rectangle around the cells, and the origin moves to match. Cells
    // (3,5) and (4,5) give w = 2, h = 1 and an origin shifted by (3,5) * cellSize. Negative cells
    // work the same way, and a duplicate just sets its entry again. Memory grows with the
    // rectangle, not with the number of cells.
    const int w = i1 - i0 + 1, h = j1 - j0 + 1;
    std::vector<char> solid(static_cast<size_t>(w) * h, 0);
    for (auto [i, j] : cells) solid[static_cast<size_t>(j - j0) * w + (i - i0)] = 1;
    return FromBitmap(solid, w, h, origin + Vec2{float(i0), float(j0)} * cellSize, cellSize);
}

ShapeSet ShapeSet::FromBitmap(const std::vector<char>& solid, int w, int h, Vec2 origin, float cellSize) {
    // Anything outside the bitmap counts as empty, so solid cells on the rim get their outer
    // edges.
    auto at = [&](int i, int j) { return i >= 0 && j >= 0 && i < w && j < h && solid[static_cast<size_t>(j) * w + i]; };
    // Boundary edges, counter-clockwise around each cell (solid on the left), between
    // corners of the (w + 1) x (h + 1) lattice. A corner starts at most two of them.
    const int cw = w + 1;
    auto corner = [&](int i, int j) { return j * cw + i; };
    struct Edge {
        int from, to;
        int dx, dy;
        bool used = false;
    };
    std::vector<Edge> edges;
    // Indices of the edges leaving each corner, with -1 for a free slot.
    std::vector<std::array<int, 2>> outgoing(static_cast<size_t>(cw) * (h + 1), {-1, -1});
    auto add = [&](int ai, int aj, int bi, int bj) {
        auto& out = outgoing[corner(ai, aj)];
        (out[0] < 0 ? out[0] : out[1]) = static_cast<int>(edges.size());
        edges.push_back({corner(ai, aj), corner(bi, bj), bi - ai, bj - aj});
    };
    // Column by column, bottom to top: the order the loops start in.
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            // One lone cell at (0,0) adds (0,0) to (1,0), (1,0) to (1,1), (1,1) to (0,1) and (0,1)
            // to (0,0). A side shared by two solid cells is added by neither.
            if (!at(i, j)) continue;
            if (!at(i, j - 1)) add(i, j, i + 1, j);
            if (!at(i + 1, j)) add(i + 1, j, i + 1, j + 1);
            if (!at(i, j + 1)) add(i + 1, j + 1, i, j + 1);
            if (!at(i - 1, j)) add(i, j + 1, i, j);
        }
    ShapeSet set;
    std::vector<int> loop;
    // Every edge ends up in exactly one loop: a walk marks the edges it takes, and the next unused
    // edge starts another loop.
    for (size_t first = 0; first < edges.size(); ++first) {
        if (edges[first].used) continue;
        loop.clear();
        size_t cur = first;
        edges[cur].used = true;
        for (size_t guard = 0; guard < edges.size(); ++guard) {
            loop.push_back(edges[cur].from);
            int dx = edges[cur].dx, dy = edges[cur].dy;
            // Where two regions touch at a corner, turn left: each region keeps its own loop.
            size_t next = edges.size();
            // Ranks run from 0 (left) through 1 (straight) to 2 (right), so 3 loses to any
            // candidate. Heading (1,0), an edge (0,1) has cross 1 and rank 0.
            int bestRank = 3;
            for (int k : outgoing[edges[cur].to]) {
                if (k < 0) continue;
                const Edge& e = edges[k];
                // The first edge stays eligible although it is used, because meeting it again is
                // how the walk learns that the loop is closed.
                if (e.used && static_cast<size_t>(k) != first) continue;
                int cross = dx * e.dy - dy * e.dx;
                int rank = cross > 0 ? 0 : (cross == 0 ? 1 : 2);
                if (rank < bestRank) {
                    bestRank = rank;
                    next = k;
                }
            }
            if (next == edges.size() || next == first) break;
            edges[next].used = true;
            cur = next;
        }
        // Drop points in the middle of straight runs: one long edge per side.
        std::vector<Vec2> points;
        size_t n = loop.size();
        for (size_t k = 0; k < n; ++k) {
            // Corner numbers are split back into lattice coordinates, so the straightness test is
            // exact integer work. For two cells side by side the loop has six corners; (1,0) and
            // (1,1) have cross 0 and are dropped, leaving four.
            int a = loop[(k + n - 1) % n], b = loop[k], c = loop[(k + 1) % n];
            int ax = a % cw, ay = a / cw, bx = b % cw, by = b / cw, cx = c % cw, cy = c / cw;
            long cross = long(bx - ax) * (cy - by) - long(by - ay) * (cx - bx);
            if (cross == 0) continue;
            points.push_back(origin + Vec2{float(bx), float(by)} * cellSize);
        }
        if (points.size() >= 3) set.loops.push_back(std::move(points));
    }
    return set;
}

// ---- the collider ---------------------------------------------------------------------

void ShapeCollider::SetShapes(ShapeSet value) {
    shapes = std::move(value);
    // Cancels a pending source run, which would otherwise replace these shapes at the next read.
    // The source itself is kept, so a later Invalidate brings it back into use.
    stale = false;
    MarkShapeDirty();
}

void ShapeCollider::SetShapeSource(std::function<ShapeSet()> value) {
    source = std::move(value);
    Invalidate();
}

void ShapeCollider::Invalidate() {
    // Without a source there is nothing to run again: the present shapes stay and are only marked
    // for rebuilding.
    stale = source != nullptr;
    MarkShapeDirty();
}

const ShapeSet& ShapeCollider::Current() const {
    if (stale) {
        // Cleared before the call, so a source that reads Shapes() gets the previous set instead
        // of calling itself without end.
        stale = false;
        shapes = source();
    }
    return shapes;
}

Box ShapeCollider::Bounds() const {
    Affine2 m = GetEntity()->WorldMatrix();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    bool any = false;
    auto grow = [&](Vec2 local) {
        Vec2 w = m.Apply(local);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
        any = true;
    };
    const ShapeSet& shapes = Current();
    for (auto& l : shapes.loops)
        for (Vec2 p : l) grow(p);
    for (auto& c : shapes.chains)
        for (Vec2 p : c.points) grow(p);
    for (auto& p : shapes.polygons)
        for (Vec2 v : p.points) grow(v);
    for (auto& b : shapes.boxes) {
        // All four corners are needed once the entity is rotated. A box from (-1,-1) to (1,1)
        // turned by 45 degrees puts Min and Max on one vertical line, and those two alone would
        // give a width of 0.
        grow(b.Min());
        grow(b.Max());
        grow({b.Min().x, b.Max().y});
        grow({b.Max().x, b.Min().y});
    }
    if (!any) return {m.Apply({0, 0}), {0, 0}};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

namespace {

// Transformed points with near duplicates removed; Box2D rejects chains with them.
std::vector<b2Vec2> Prepare(const std::vector<Vec2>& pts, const Affine2& m, bool closed) {
    std::vector<b2Vec2> out;
    for (Vec2 p : pts) {
        Vec2 w = m.Apply(p);
        b2Vec2 v{w.x, w.y};
        // Compares with the last point kept, not the last one read, so a run of tiny steps thins
        // out instead of vanishing. With a slop of 0.005 and points 0.002 apart, the ones at 0.002
        // and 0.004 go and the one at 0.006 stays.
        if (!out.empty() && b2DistanceSquared(out.back(), v) <= b2_linearSlop * b2_linearSlop) continue;
        out.push_back(v);
    }
    // CreateLoop joins the last point to the first by itself, so a repeated start point would make
    // an edge of almost no length.
    if (closed && out.size() > 1 && b2DistanceSquared(out.front(), out.back()) <= b2_linearSlop * b2_linearSlop)
        out.pop_back();
    if (m.Determinant() < 0) std::reverse(out.begin(), out.end());  // mirrored: keep the solid side
    return out;
}

}  // namespace

void ShapeCollider::BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const {
    const std::string& name = GetEntity()->Name();
    const ShapeSet& shapes = Current();
    for (auto& loop : shapes.loops) {
        auto pts = Prepare(loop, toBody, true);
        // Counted after Prepare, since scaling down can merge points of an outline that was long
        // enough.
        if (pts.size() < 3) {
            Log::Warning("ShapeCollider on " + name + ": an outline with fewer than 3 points, ignored");
            continue;
        }
        auto chain = std::make_unique<b2ChainShape>();
        chain->CreateLoop(pts.data(), static_cast<int32>(pts.size()));
        out.push_back(std::move(chain));
    }
    for (auto& c : shapes.chains) {
        auto pts = Prepare(c.points, toBody, false);
        if (pts.size() < 2) {
            Log::Warning("ShapeCollider on " + name + ": a chain with fewer than 2 points, ignored");
            continue;
        }
        b2Vec2 before, after;
        Vec2 gb = toBody.Apply(c.ghostBefore), ga = toBody.Apply(c.ghostAfter);
        if (c.hasGhosts) {
            before = {gb.x, gb.y};
            after = {ga.x, ga.y};
            // Prepare reversed the points of a mirrored chain, so the ghosts have to change ends
            // with them.
            if (toBody.Determinant() < 0) std::swap(before, after);
        } else {
            // Continues the end segment straight on: for points (0,0) and (1,0) the ghost before
            // is (-1,0).
            before = pts[0] + (pts[0] - pts[1]);
            after = pts.back() + (pts.back() - pts[pts.size() - 2]);
        }
        auto chain = std::make_unique<b2ChainShape>();
        chain->CreateChain(pts.data(), static_cast<int32>(pts.size()), before, after);
        out.push_back(std::move(chain));
    }
    auto addPolygon = [&](const std::vector<Vec2>& points, float radius) {
        std::vector<b2Vec2> pts;
        for (Vec2 p : points) {
            Vec2 w = toBody.Apply(p);
            pts.push_back({w.x, w.y});
        }
        if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) {
            Log::Warning("ShapeCollider on " + name + ": a polygon needs 3 to 8 points, ignored");
            return;
        }
        // Box2D cannot build a polygon without area (it would assert).
        float area2 = 0;
        // Twice the area of the largest triangle in the fan around pts[0]; fabs makes either
        // winding acceptable. Points (0,0), (1,0), (0,1) give 1, points on one line give 0.
        for (size_t i = 1; i + 1 < pts.size(); ++i)
            area2 = std::max(area2, std::fabs(b2Cross(pts[i] - pts[0], pts[i + 1] - pts[0])));
        if (area2 < 4 * b2_linearSlop * b2_linearSlop) {
            Log::Warning("ShapeCollider on " + name + ": a degenerate polygon, ignored");
            return;
        }
        auto poly = std::make_unique<b2PolygonShape>();
        poly->Set(pts.data(), static_cast<int32>(pts.size()));
        // Replaces the skin radius a new b2PolygonShape starts with; a negative rounding counts as
        // none.
        poly->m_radius = std::max(0.0f, radius);
        out.push_back(std::move(poly));
    };
    for (auto& p : shapes.polygons) addPolygon(p.points, p.radius);
    for (auto& b : shapes.boxes)
        addPolygon({b.Min(), {b.Max().x, b.Min().y}, b.Max(), {b.Min().x, b.Max().y}}, 0);
}

bool ShapeCollider::ContainsPointExtra(Vec2 worldPoint) const {
    // Even-odd rule over every loop: holes cancel the region around them.
    Vec2 p = GetEntity()->InverseTransformPoint(worldPoint);
    bool inside = false;
    for (auto& loop : Current().loops) {
        size_t n = loop.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vec2 a = loop[i], b = loop[j];
            // Flips for each edge crossed to the right of p. The first test is false for a
            // horizontal edge, so the division never meets a zero height, and its strict
            // comparison counts a vertex shared by two edges consistently. In a square from (0,0)
            // to (2,2), p = (1,1) crosses only the side at x = 2 and is inside.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace fl
