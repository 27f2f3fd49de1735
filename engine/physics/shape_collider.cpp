#include "engine/physics/shape_collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/log.h"

namespace fl {

FL_DESCRIBE(ShapeCollider) {
    type.Field("isTrigger", static_cast<bool ShapeCollider::*>(&ShapeCollider::isTrigger))
        .Field("oneWay", static_cast<bool ShapeCollider::*>(&ShapeCollider::oneWay))
        .Field("material", static_cast<PhysicsMaterialRef ShapeCollider::*>(&ShapeCollider::material));
}

// ---- outlines of grid cells -----------------------------------------------------------

ShapeSet ShapeSet::FromCells(const std::vector<std::pair<int, int>>& cells, Vec2 origin, float cellSize) {
    using P = std::pair<int, int>;
    std::set<P> solid(cells.begin(), cells.end());
    // Boundary edges, counter-clockwise around each cell: solid on the left.
    struct Edge {
        P from, to;
        bool used = false;
    };
    std::vector<Edge> edges;
    std::multimap<P, size_t> outgoing;
    auto add = [&](P a, P b) {
        outgoing.insert({a, edges.size()});
        edges.push_back({a, b});
    };
    for (auto [i, j] : solid) {
        if (!solid.count({i, j - 1})) add({i, j}, {i + 1, j});
        if (!solid.count({i + 1, j})) add({i + 1, j}, {i + 1, j + 1});
        if (!solid.count({i, j + 1})) add({i + 1, j + 1}, {i, j + 1});
        if (!solid.count({i - 1, j})) add({i, j + 1}, {i, j});
    }
    ShapeSet set;
    for (size_t first = 0; first < edges.size(); ++first) {
        if (edges[first].used) continue;
        std::vector<P> loop;
        size_t cur = first;
        edges[cur].used = true;
        for (size_t guard = 0; guard < edges.size(); ++guard) {
            loop.push_back(edges[cur].from);
            P at = edges[cur].to;
            int dx = edges[cur].to.first - edges[cur].from.first, dy = edges[cur].to.second - edges[cur].from.second;
            // Where two regions touch at a corner, turn left: each region keeps its own loop.
            size_t next = edges.size();
            int bestRank = 3;
            auto range = outgoing.equal_range(at);
            for (auto it = range.first; it != range.second; ++it) {
                const Edge& e = edges[it->second];
                if (e.used && it->second != first) continue;
                int ex = e.to.first - e.from.first, ey = e.to.second - e.from.second;
                int cross = dx * ey - dy * ex;
                int rank = cross > 0 ? 0 : (cross == 0 ? 1 : 2);
                if (rank < bestRank) {
                    bestRank = rank;
                    next = it->second;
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
            P a = loop[(k + n - 1) % n], b = loop[k], c = loop[(k + 1) % n];
            long cross = long(b.first - a.first) * (c.second - b.second) - long(b.second - a.second) * (c.first - b.first);
            if (cross == 0) continue;
            points.push_back(origin + Vec2{float(b.first), float(b.second)} * cellSize);
        }
        if (points.size() >= 3) set.loops.push_back(std::move(points));
    }
    return set;
}

// ---- the collider ---------------------------------------------------------------------

void ShapeCollider::SetShapes(ShapeSet value) {
    shapes = std::move(value);
    MarkShapeDirty();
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
    for (auto& l : shapes.loops)
        for (Vec2 p : l) grow(p);
    for (auto& c : shapes.chains)
        for (Vec2 p : c.points) grow(p);
    for (auto& p : shapes.polygons)
        for (Vec2 v : p.points) grow(v);
    for (auto& b : shapes.boxes) {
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
        if (!out.empty() && b2DistanceSquared(out.back(), v) <= b2_linearSlop * b2_linearSlop) continue;
        out.push_back(v);
    }
    if (closed && out.size() > 1 && b2DistanceSquared(out.front(), out.back()) <= b2_linearSlop * b2_linearSlop)
        out.pop_back();
    if (m.Determinant() < 0) std::reverse(out.begin(), out.end());  // mirrored: keep the solid side
    return out;
}

}  // namespace

void ShapeCollider::BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const {
    const std::string& name = GetEntity()->Name();
    for (auto& loop : shapes.loops) {
        auto pts = Prepare(loop, toBody, true);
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
            if (toBody.Determinant() < 0) std::swap(before, after);
        } else {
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
        for (size_t i = 1; i + 1 < pts.size(); ++i)
            area2 = std::max(area2, std::fabs(b2Cross(pts[i] - pts[0], pts[i + 1] - pts[0])));
        if (area2 < 4 * b2_linearSlop * b2_linearSlop) {
            Log::Warning("ShapeCollider on " + name + ": a degenerate polygon, ignored");
            return;
        }
        auto poly = std::make_unique<b2PolygonShape>();
        poly->Set(pts.data(), static_cast<int32>(pts.size()));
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
    for (auto& loop : shapes.loops) {
        size_t n = loop.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vec2 a = loop[i], b = loop[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace fl
