/*
 * Answers rays, distances and box casts against Box2D shapes, and extracts their outlines for
 * drawing. Rays are solved here: RayVsFixture moves the ray into body space, reduces the shape to
 * core vertices plus a radius, and leaves the hit to RayVsRounded. Distances and casts go to
 * Box2D's own routines through proxies, with SetProxy removing the skin of edges and chains so
 * that they agree with the rays. FixtureOutlines works separately, from the stored vertices.
 */
#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fl {

namespace {

// Slack in world units for the start-on-surface test and for the ends of faces.
constexpr float kTouch = 1e-5f;

// Edges and chains are surfaces: queries meet the line itself, not Box2D's contact skin.
void SetProxy(b2DistanceProxy& proxy, const b2Shape& s, int child) {
    proxy.Set(&s, child);
    // Has to follow Set, which copies the shape's own radius into the proxy.
    if (s.GetType() == b2Shape::e_edge || s.GetType() == b2Shape::e_chain) proxy.m_radius = 0;
}

float SegmentDistance(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
    b2Vec2 e = b - a;
    float len2 = b2Dot(e, e);
    // Clamping keeps the nearest point on the segment; one of zero length falls back to a.
    float s = len2 > 0 ? b2Clamp(b2Dot(p - a, e) / len2, 0.0f, 1.0f) : 0.0f;
    return b2Distance(p, a + s * e);
}

// Distance from p to the convex hull of the vertices (0 inside); counter-clockwise order.
float CoreDistance(const b2Vec2* v, int count, b2Vec2 p) {
    if (count == 1) return b2Distance(p, v[0]);
    if (count == 2) return SegmentDistance(p, v[0], v[1]);
    bool inside = true;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        b2Vec2 a = v[i], b = v[(i + 1) % count];
        b2Vec2 e = b - a;
        // With counter-clockwise order the inside is left of every edge, so one negative cross
        // product puts p outside.
        if (b2Cross(e, p - a) < 0) inside = false;
        best = std::min(best, SegmentDistance(p, a, b));
    }
    return inside ? 0.0f : best;
}

}  // namespace

bool RayVsRounded(const b2Vec2* v, int count, float r, b2Vec2 p, b2Vec2 d, float maxT, float& tOut, b2Vec2& nOut) {
    if (count <= 0) return false;
    // Handled first because the face and corner tests below look only for entry points ahead of
    // the start.
    if (CoreDistance(v, count, p) <= r + kTouch) {
        tOut = 0;
        nOut = -d;
        return true;
    }
    float best = std::numeric_limits<float>::max();
    b2Vec2 bestN(0, 0);
    // Faces: each edge pushed out by the radius along its outward normal. A segment has
    // two faces, one per side.
    int edges = count == 1 ? 0 : (count == 2 ? 2 : count);
    for (int i = 0; i < edges; ++i) {
        b2Vec2 a = v[i];
        // For a segment, i = 0 runs from v[0] to v[1] and i = 1 runs back, which gives opposite
        // normals and so one face per side.
        b2Vec2 b = count == 2 ? v[1 - i] : v[(i + 1) % count];
        b2Vec2 e = b - a;
        float len = e.Length();
        if (len < 1e-9f) continue;
        b2Vec2 u = (1.0f / len) * e;
        // The right-hand side of the edge, outward for counter-clockwise order: a bottom edge
        // along (1,0) gives (0,-1).
        b2Vec2 n(u.y, -u.x);
        float denom = b2Dot(d, n);
        // The ray runs along this face or leaves through it, so it cannot enter here.
        if (denom >= -1e-9f) continue;
        // Distance along the ray to the pushed-out line. With a = (0,0), n = (0,-1), r = 0.5, p =
        // (0.5,-2) and d = (0,1), it is (0.5 - 2) / -1 = 1.5, which lands at y = -0.5.
        float t = (r - b2Dot(p - a, n)) / denom;
        if (t < 0 || t > maxT || t >= best) continue;
        float s = b2Dot(p + t * d - a, u);
        // Past the ends of the edge the rounded surface belongs to the corner discs. The slack
        // keeps a ray aimed at a sharp vertex from slipping between two faces.
        if (s < -kTouch || s > len + kTouch) continue;
        best = t;
        bestN = n;
    }
    // Corners: discs of the radius around each vertex.
    if (r > 0) {
        for (int i = 0; i < count; ++i) {
            b2Vec2 m = p - v[i];
            float b = b2Dot(m, d);
            float c = b2Dot(m, m) - r * r;
            float disc = b * b - c;
            if (disc < 0) continue;
            // The smaller root is the entry point; this form needs d to have unit length. For a
            // disc of radius 1 at the origin, p = (-3,0) and d = (1,0): b = -3, c = 8, disc = 1,
            // so t = 3 - 1 = 2.
            float t = -b - std::sqrt(disc);
            if (t < 0 || t > maxT || t >= best) continue;
            best = t;
            // The vector from the vertex to the hit has length r, so dividing by r makes it a unit
            // normal.
            bestN = (1.0f / r) * (m + t * d);
        }
    }
    // With no hit, best is still the largest float, and the outputs are left untouched.
    if (best > maxT) return false;
    tOut = best;
    nOut = bestN;
    return true;
}

bool RayVsFixture(const b2Fixture* f, int child, b2Vec2 p, b2Vec2 d, float maxT, float& t, b2Vec2& n) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    // A body transform only rotates and shifts, so lengths survive and the local t is also the
    // world t.
    b2Vec2 lp = b2MulT(xf, p);
    b2Vec2 ld = b2MulT(xf.q, d);
    b2Vec2 ln;
    bool hit = false;
    const b2Shape* s = f->GetShape();
    switch (s->GetType()) {
        case b2Shape::e_polygon: {
            auto* poly = static_cast<const b2PolygonShape*>(s);
            hit = RayVsRounded(poly->m_vertices, poly->m_count, poly->m_radius, lp, ld, maxT, t, ln);
            break;
        }
        case b2Shape::e_edge: {
            auto* edge = static_cast<const b2EdgeShape*>(s);
            b2Vec2 vs[2] = {edge->m_vertex1, edge->m_vertex2};
            hit = RayVsRounded(vs, 2, 0, lp, ld, maxT, t, ln);
            break;
        }
        case b2Shape::e_chain: {
            b2EdgeShape edge;
            // A chain is tested one segment at a time; child picks the segment, copied into a
            // temporary edge.
            static_cast<const b2ChainShape*>(s)->GetChildEdge(&edge, child);
            b2Vec2 vs[2] = {edge.m_vertex1, edge.m_vertex2};
            hit = RayVsRounded(vs, 2, 0, lp, ld, maxT, t, ln);
            break;
        }
        case b2Shape::e_circle: {
            auto* circle = static_cast<const b2CircleShape*>(s);
            // A circle is a core of one vertex, so only the corner disc test applies to it.
            hit = RayVsRounded(&circle->m_p, 1, circle->m_radius, lp, ld, maxT, t, ln);
            break;
        }
        default: break;
    }
    if (!hit) return false;
    n = t == 0 ? -d : b2Mul(xf.q, ln);
    return true;
}

float ShapeDistance(const b2Shape& a, int childA, const b2Transform& xfA, const b2Shape& b, int childB,
                    const b2Transform& xfB) {
    b2DistanceInput in;
    SetProxy(in.proxyA, a, childA);
    SetProxy(in.proxyB, b, childB);
    in.transformA = xfA;
    in.transformB = xfB;
    in.useRadii = true;
    b2SimplexCache cache;
    // An empty cache makes b2Distance start afresh; without this the count would be uninitialised.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance;
}

float PointDistance(b2Vec2 p, const b2Shape& s, int child, const b2Transform& xf, b2Vec2* closest) {
    b2DistanceInput in;
    SetProxy(in.proxyA, s, child);
    // The proxy points at the parameter itself, which is enough because it is used only within
    // this call.
    in.proxyB.m_vertices = &p;
    in.proxyB.m_count = 1;
    in.proxyB.m_radius = 0;
    in.transformA = xf;
    // p is already in world space, so its side gets the identity transform.
    in.transformB = b2Transform(b2Vec2(0, 0), b2Rot(0));
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (closest) *closest = out.pointA;
    return out.distance;
}

b2PolygonShape QueryBox(b2Vec2 half) {
    b2PolygonShape box;
    // The minimum keeps a query of zero width or height a real box with usable edge normals.
    box.SetAsBox(std::max(half.x, 1e-4f), std::max(half.y, 1e-4f));
    box.m_radius = 0;
    return box;
}

bool ShapeCastHit(const b2PolygonShape& box, const b2Transform& xf, b2Vec2 translation, const b2Shape& s, int child,
                  const b2Transform& xfS, float& t, b2Vec2& point, b2Vec2& normal) {
    b2ShapeCastInput in;
    // The fixed shape is A and the moving box is B, so the translation applies to B alone.
    SetProxy(in.proxyA, s, child);
    in.proxyB.Set(&box, 0);
    in.transformA = xfS;
    in.transformB = xf;
    in.translationB = translation;
    b2ShapeCastOutput out;
    if (!b2ShapeCast(&out, &in)) return false;
    if (out.lambda < 0 || out.lambda > 1) return false;
    t = out.lambda;
    point = out.point;
    normal = out.normal;
    // The normal must oppose the motion: for a box moving by (1,0), a normal of (1,0) becomes
    // (-1,0).
    if (b2Dot(normal, translation) > 0) normal = -normal;  // out of the shape that was hit
    return true;
}

std::vector<Outline> FixtureOutlines(const b2Fixture* f) {
    std::vector<Outline> out;
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* s = f->GetShape();
    auto rounded = [&](const b2Vec2* v, int count, float r) {
        Outline o;
        if (r <= 1e-4f) {
            for (int i = 0; i < count; ++i) o.points.push_back(b2Mul(xf, v[i]));
            out.push_back(std::move(o));
            return;
        }
        // Each corner becomes an arc from the previous edge's normal to the next one's.
        for (int i = 0; i < count; ++i) {
            b2Vec2 prev = v[(i + count - 1) % count], cur = v[i], next = v[(i + 1) % count];
            b2Vec2 e0 = cur - prev, e1 = next - cur;
            e0.Normalize();
            e1.Normalize();
            // Angles of the outward normals (e.y, -e.x). At the lower right corner of a square, e0
            // = (1,0) gives -90 degrees and e1 = (0,1) gives 0. The loop after this adds full
            // turns where the angle wraps, so the arc always sweeps counter-clockwise.
            float a0 = std::atan2(-e0.x, e0.y), a1 = std::atan2(-e1.x, e1.y);
            while (a1 < a0) a1 += 2 * b2_pi;
            constexpr int kSteps = 4;
            // Both ends are included, so each corner gives five points and a rounded box gives 20.
            for (int k = 0; k <= kSteps; ++k) {
                float a = a0 + (a1 - a0) * k / kSteps;
                o.points.push_back(b2Mul(xf, cur + r * b2Vec2(std::cos(a), std::sin(a))));
            }
        }
        out.push_back(std::move(o));
    };
    switch (s->GetType()) {
        case b2Shape::e_polygon: {
            auto* poly = static_cast<const b2PolygonShape*>(s);
            rounded(poly->m_vertices, poly->m_count, poly->m_radius);
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<const b2EdgeShape*>(s);
            out.push_back({{b2Mul(xf, e->m_vertex1), b2Mul(xf, e->m_vertex2)}, false});
            break;
        }
        case b2Shape::e_chain: {
            auto* c = static_cast<const b2ChainShape*>(s);
            Outline o;
            o.closed = false;
            // A chain made by CreateLoop stores its first vertex again at the end, so it is drawn
            // complete even though the outline is marked open.
            for (int i = 0; i < c->m_count; ++i) o.points.push_back(b2Mul(xf, c->m_vertices[i]));
            out.push_back(std::move(o));
            break;
        }
        case b2Shape::e_circle: {
            auto* c = static_cast<const b2CircleShape*>(s);
            Outline o;
            // Sixteen points, 22.5 degrees apart; the closed flag supplies the last side.
            for (int k = 0; k < 16; ++k) {
                float a = 2 * b2_pi * k / 16;
                o.points.push_back(b2Mul(xf, c->m_p + c->m_radius * b2Vec2(std::cos(a), std::sin(a))));
            }
            out.push_back(std::move(o));
            break;
        }
        default: break;
    }
    return out;
}

}  // namespace fl
