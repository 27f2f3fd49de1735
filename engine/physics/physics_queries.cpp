// PhysicsWorld's queries: the index they search (kept apart from Box2D's broad phase and
// refreshed lazily, per layer, for what a step moved), rays, box casts and overlaps with
// their order of hits, and the casts recorded for the debug overlay.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/physics/body.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/physics/shape_geometry.h"

namespace fl {

namespace {

// Touching shapes count as overlapping.
constexpr float kTouchTolerance = 1e-5f;
// The cap applies to rays and boxes separately. Once a list is full, later casts are dropped and
// the earliest ones stay.
constexpr size_t kMaxRecordedCasts = 4096;

}  // namespace

namespace {

// Merges the boxes of all children of all fixtures. A fresh b2AABB holds no defined values, so the
// first child is assigned and the later ones combined. The collider must therefore have at least
// one fixture. TrackOutline checks that first, and DestroyFixtures takes a collider out of the
// outline lists when its fixtures go.
b2AABB FixturesBox(const Collider* c) {
    b2AABB box;
    bool any = false;
    for (b2Fixture* f : c->Fixtures())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB child;
            f->GetShape()->ComputeAABB(&child, f->GetBody()->GetTransform(), i);
            if (any) box.Combine(child);
            else box = child;
            any = true;
        }
    return box;
}

}  // namespace

// Keeps a collider with outlines findable by its box (called whenever it is attached).
void PhysicsWorld::TrackOutline(Collider* c) {
    if (c->fixtures.empty() || !c->HasOutlines()) {
        ForgetOutline(c);
        return;
    }
    // Outlines on static bodies are filed in a grid. Those on any other body go in a plain list
    // whose boxes are worked out at query time, so a step does not have to refile them.
    bool moves = c->attachedTo->GetType() != b2_staticBody;
    // A body that switched between static and moving leaves its old store here, before it enters
    // the new one. Otherwise OutlinedAt could report the collider twice.
    if (moves != c->outlineMoves) ForgetOutline(c);
    if (moves) {
        // The flag guards the push, so repeated calls while the body moves leave a single entry in
        // the list.
        if (!c->outlineMoves) index->movingOutlined.push_back(c);
        c->outlineMoves = true;
        return;
    }
    b2AABB box = FixturesBox(c);
    // A box that still holds the outline may stay larger than it: every candidate gets
    // the exact inside test.
    if (c->outlineProxy >= 0) {
        index->outlineGrid.Move(c->outlineProxy, box);
        return;
    }
    c->outlineProxy = index->outlineGrid.Add(box);
    // Grid ids index outlineOwners directly. With 5 slots held, an id of 7 grows the vector to 8.
    if (static_cast<size_t>(c->outlineProxy) >= index->outlineOwners.size()) index->outlineOwners.resize(c->outlineProxy + 1);
    index->outlineOwners[c->outlineProxy] = c;
}

// Can be called for a collider that is tracked in neither store: a proxy of -1 and a cleared flag
// skip both removals. The slot in outlineOwners is left as it is, since it is read just for ids
// the grid reports.
void PhysicsWorld::ForgetOutline(Collider* c) {
    if (c->outlineProxy >= 0) index->outlineGrid.Remove(c->outlineProxy);
    c->outlineProxy = -1;
    if (c->outlineMoves) {
        auto& m = index->movingOutlined;
        m.erase(std::remove(m.begin(), m.end(), c), m.end());
    }
    c->outlineMoves = false;
}

namespace {

// A child's own box, grown a little so shapes that only touch a query box are still found.
b2AABB QueryBoxOf(const b2Fixture* f, int child) {
    // Must stay larger than kTouchTolerance (1e-3 against 1e-5), or the tree could miss shapes
    // that the exact touch tests would accept.
    constexpr float kGrow = 1e-3f;
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
    box.lowerBound -= b2Vec2(kGrow, kGrow);
    box.upperBound += b2Vec2(kGrow, kGrow);
    return box;
}

}  // namespace

void PhysicsWorld::ForgetQueryProxies(Collider* c) {
    // Has to come first: ForgetStale finds the right stale list through queryTree, which is reset
    // to -1 at the end of this method.
    ForgetStale(c);
    if (c->queryTree >= 0) {
        QueryIndex::Tree& t = index->trees[c->queryTree];
        for (int id : c->queryProxies) {
            t.Destroy(id);
            t.leaves[id] = {};
        }
        t.proxies -= static_cast<int>(c->queryProxies.size());
        // A tree's index is kind * kLayers + layer, so the quotient gives the kind and the
        // remainder the layer: index kLayers + 3 clears bit 3 of the moving kind. With the bit
        // cleared, Candidates skips the empty tree.
        if (t.proxies == 0) index->occupied[c->queryTree / QueryIndex::kLayers] &= ~(1u << (c->queryTree % QueryIndex::kLayers));
    }
    c->queryProxies.clear();
    c->queryTree = -1;
}

// The collider's fixtures as the queries see them, after they were made, reshaped or moved
// (by `moved` in the last step: the boxes are stretched ahead, as Box2D's are, so a body
// in flight is not filed again on every step).
void PhysicsWorld::IndexForQueries(Collider* c, b2Vec2 moved) {
    // Kind 1 is a dynamic or kinematic body, kind 0 a static one or none. A change of body type or
    // of entity layer gives another tree index, which makes the test below refile the collider.
    int kind = c->attachedTo && c->attachedTo->GetType() != b2_staticBody ? 1 : 0;
    int tree = kind * QueryIndex::kLayers + c->GetEntity()->Layer();
    size_t children = 0;
    for (b2Fixture* f : c->fixtures) children += f->GetShape()->GetChildCount();
    // With fewer children than proxies, some proxies would have no child left to follow, so the
    // whole set is dropped and made again. A collider without fixtures ends up with queryTree at
    // -1.
    if (c->fixtures.empty() || tree != c->queryTree || children < c->queryProxies.size()) {
        ForgetQueryProxies(c);
        if (c->fixtures.empty()) return;
        c->queryTree = tree;
    }
    // The proxies held belong to the first fixtures (those a rebuild kept come first, see
    // Attach) and are moved; the fixtures after them get new ones.
    QueryIndex::Tree& t = index->trees[tree];
    std::vector<int>& ids = c->queryProxies;
    size_t k = 0;
    for (b2Fixture* f : c->fixtures)
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i, ++k) {
            // Both fixture and child must match for a proxy to be reused. The order is rewritten
            // because DestroyFixture may have removed proxies in front of it: if the second of
            // three goes, the third drops from order 2 to 1.
            if (k < ids.size() && t.leaves[ids[k]].fixture == f && t.leaves[ids[k]].child == i) {
                t.leaves[ids[k]].order = static_cast<int>(k);
                t.Move(ids[k], QueryBoxOf(f, i), moved);
                continue;
            }
            if (k < ids.size()) {  // not the fixtures' own: filed again from scratch
                // The recursion goes one level deep. The proxy list is now empty, so the second
                // pass creates every proxy and cannot reach this branch again.
                ForgetQueryProxies(c);
                IndexForQueries(c, moved);
                return;
            }
            int id = t.Create(QueryBoxOf(f, i));
            if (static_cast<size_t>(id) >= t.leaves.size()) t.leaves.resize(id + 1);
            t.leaves[id] = {f, c, i, static_cast<int>(k)};
            ids.push_back(id);
            ++t.proxies;
            // Set again for each new proxy, which is harmless, and needed because
            // ForgetQueryProxies may just have cleared the bit.
            index->occupied[kind] |= 1u << (tree % QueryIndex::kLayers);
        }
}

// Every collider on a body that has moved (after a step or a transform written).
void PhysicsWorld::IndexBodyForQueries(b2Body* body, b2Vec2 moved) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider* c = ColliderOf(f);
        // A collider can own several fixtures on the body. Acting just on its first one files the
        // collider once per call, since IndexForQueries already covers all its fixtures.
        if (c && !c->fixtures.empty() && c->fixtures.front() == f) IndexForQueries(c, moved);
    }
}

// The colliders of a body a step has moved are filed again only when a query looks at
// their layer: most layers (the units themselves) are seldom asked for.
void PhysicsWorld::MarkQueryStale(b2Body* body, b2Vec2 moved) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider* c = ColliderOf(f);
        if (!c || c->fixtures.empty() || c->fixtures.front() != f) continue;
        Touch(c);
        // True for -1 (not filed) and for the static trees. Stale lists exist per moving tree, so
        // such a collider has no list to wait in and is filed at once.
        if (c->queryTree < QueryIndex::kLayers) {  // not in a moving tree yet
            IndexForQueries(c, moved);
            continue;
        }
        // Overwritten on every step, even when already queued. After three steps with no query,
        // the refiling uses the current transform for the box and the last step's movement for the
        // stretch.
        c->staleMoved = V2(moved);
        if (c->queryStale) continue;
        c->queryStale = true;
        index->stale[c->queryTree - QueryIndex::kLayers].push_back(c);
    }
}

void PhysicsWorld::ForgetStale(Collider* c) {
    if (!c->queryStale) return;
    c->queryStale = false;
    // The list is chosen by the tree the collider was queued under, so this must run before
    // queryTree changes.
    std::erase(index->stale[c->queryTree - QueryIndex::kLayers], c);
}

// Returns a shared buffer that the next call overwrites. The entries are candidates by box alone,
// so callers still apply Sees and ContainsPointExtra.
const std::vector<Collider*>& PhysicsWorld::OutlinedAt(Vec2 point) {
    auto& out = index->outlined;
    out.clear();
    b2AABB box;
    box.lowerBound = box.upperBound = B2(point);
    index->outlineGrid.Query(box, [&](int id) { out.push_back(index->outlineOwners[id]); });
    for (Collider* c : index->movingOutlined) {
        b2AABB b = FixturesBox(c);
        if (b.Contains(box)) out.push_back(c);
    }
    return out;
}

// ---- queries --------------------------------------------------------------------------

bool PhysicsWorld::Sees(const Collider* c, LayerMask mask) const {
    if (!mask.Contains(c->GetEntity()->Layer())) return false;
    return settings.queriesHitTriggers || !c->isTrigger;
}

Body* PhysicsWorld::SimulatedBody(const Collider* c) {
    // The static body that Attach makes for a collider without a Body carries no user data, so
    // this yields null for it. AttachedBody is asked when the collider has no fixtures on any
    // body.
    if (c->attachedTo) return reinterpret_cast<Body*>(c->attachedTo->GetUserData().pointer);
    return c->AttachedBody();
}

// A hit on `c`, with the body and the entity it reports.
RaycastHit PhysicsWorld::HitOn(Collider* c) {
    RaycastHit h;
    h.collider = c;
    h.body = SimulatedBody(c);
    // A collider on a child entity reports the entity that owns the body. One without a body
    // reports its own.
    h.entity = h.body ? h.body->GetEntity() : c->GetEntity();
    return h;
}

// Collects the children whose tree boxes meet `box`, refiling stale colliders of the layers asked
// for on the way. Callers run Sync first. The result is a shared buffer, valid until the next
// call, and lists a collider once per child found, so callers must merge duplicates themselves.
const std::vector<PhysicsWorld::Candidate>& PhysicsWorld::Candidates(const b2AABB& box, LayerMask mask) {
    auto& found = index->candidates;
    found.clear();
    for (int kind = 0; kind < 2; ++kind)
        for (uint32_t bits = mask.bits & index->occupied[kind]; bits; bits &= bits - 1) {
            // Each round takes the lowest set bit and the loop then clears it: a mask of binary
            // 1010 visits layers 1 and 3.
            int layer = std::countr_zero(bits);
            if (kind == 1 && !index->stale[layer].empty()) {
                std::vector<Collider*> moved;
                // The list is emptied before the loop because refiling can reach ForgetStale,
                // which erases from that same list. Clearing queryStale before each
                // IndexForQueries call makes ForgetStale return early.
                moved.swap(index->stale[layer]);
                for (Collider* c : moved) {
                    c->queryStale = false;
                    IndexForQueries(c, B2(c->staleMoved));
                }
                moved.clear();
                moved.swap(index->stale[layer]);  // keeps the buffer for the next step
            }
            QueryIndex::Tree& t = index->trees[kind * QueryIndex::kLayers + layer];
            t.Query(box, [&](int id) {
                // The tree already fixes the layer it was filed under. Sees checks the entity's
                // present layer and also leaves out triggers when the settings say so.
                if (Sees(t.leaves[id].collider, mask)) found.push_back(t.leaves[id]);
            });
        }
    return found;
}

namespace {

// The two points may come in any order. With a grow of 0 the box can be flat or a single point,
// and the margin added by QueryBoxOf still lets shapes on its edge be found.
b2AABB AabbOf(Vec2 a, Vec2 b, float grow) {
    b2AABB box;
    box.lowerBound = {std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow};
    box.upperBound = {std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow};
    return box;
}

// The child's own box (Box2D's proxies are fattened) grown by `margin` touches `box`.
bool ChildBoxTouches(const b2Fixture* f, int child, const b2AABB& box, float margin) {
    b2AABB own;
    f->GetShape()->ComputeAABB(&own, f->GetBody()->GetTransform(), child);
    return own.lowerBound.x - margin <= box.upperBound.x && box.lowerBound.x <= own.upperBound.x + margin &&
           own.lowerBound.y - margin <= box.upperBound.y && box.lowerBound.y <= own.upperBound.y + margin;
}

// Nearest first; equal distances by collider id, so results do not depend on the tree.
bool Before(float d1, const Collider* c1, float d2, const Collider* c2) {
    // The comparison is exact on purpose: a tolerance would let a equal b and b equal c while a
    // differs from c, and std::sort needs a consistent order.
    return d1 != d2 ? d1 < d2 : c1->Id() < c2->Id();
}

// Two hits on one collider: the nearer, and at equal distances its earlier child, so the
// kept normal does not depend on the order the index lists them in.
bool NearerChild(float d1, int order1, float d2, int order2) { return d1 != d2 ? d1 < d2 : order1 < order2; }

// Hits from a solid outline (distance 0) come after the collider's own children.
constexpr int kOutlineOrder = 1 << 30;

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, distance, mask, hits);
    return hits;
}

// Gathers fixture hits from the index, then solid outlines around the origin, merges them to one
// hit per collider and sorts at the end. Raycast repeats the same guards and tie rules, so a
// change here has to be made there too.
void PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                              std::vector<RaycastHit>& hits) {
    hits.clear();
    Vec2 dir = direction.Normalized();
    // Written as !(distance >= 0) so that NaN is refused along with negative values. A distance of
    // 0 passes and can still hit what lies at the origin.
    if (dir == Vec2{} || !(distance >= 0) || mask.Empty()) {
        RecordRay(origin, origin + dir * std::max(distance, 0.0f), false);
        return;
    }
    // An infinite length would spoil the end point: for a direction of (1, 0), infinity times 0
    // gives NaN in y.
    if (!std::isfinite(distance)) distance = 1e6f;
    // Attaches queued colliders first, so the index and the outlines match the entities before
    // they are read.
    Sync();
    Vec2 end = origin + dir * distance;
    // Runs parallel to `hits`, entry for entry, until the sort below. After that the two no longer
    // line up and `orders` is not read again.
    std::vector<int>& orders = index->hitOrders;  // which child of its collider each hit came from
    orders.clear();
    auto offer = [&](Collider* c, float t, Vec2 normal, int order) {  // one hit per collider: the nearest
        auto it = std::find_if(hits.begin(), hits.end(), [c](const RaycastHit& h) { return h.collider == c; });
        // Say order 2 was kept at distance 3. Order 0 at distance 3 then replaces it, while order
        // 5 at the same distance is ignored.
        if (it != hits.end() && !NearerChild(t, order, it->distance, orders[it - hits.begin()])) return;
        RaycastHit h = HitOn(c);
        h.distance = t;
        // A ray of length 0 would divide by zero, so its fraction is set to 0.
        h.fraction = distance > 0 ? t / distance : 0;
        h.point = origin + dir * t;
        h.normal = normal;
        if (it != hits.end()) {
            orders[it - hits.begin()] = order;
            *it = h;
        } else {
            hits.push_back(h);
            orders.push_back(order);
        }
    };
    for (const Candidate& k : Candidates(AabbOf(origin, end, 0), mask)) {
        float t;
        b2Vec2 n;
        if (RayVsFixture(k.fixture, k.child, B2(origin), B2(dir), distance, t, n)) offer(k.collider, t, V2(n), k.order);
    }
    // A ray that starts inside a solid outline may cross no edge at all, so the inside test adds a
    // hit at distance 0 with the normal facing back along the ray. A child hit at distance 0 keeps
    // its own normal, because kOutlineOrder loses the tie.
    for (Collider* c : OutlinedAt(origin))
        if (Sees(c, mask) && c->ContainsPointExtra(origin)) offer(c, 0, -dir, kOutlineOrder);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        return Before(x.distance, x.collider, y.distance, y.collider);
    });
    RecordRay(origin, end, !hits.empty());
}

RaycastHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    // The first of RaycastAll's list, found without building it.
    Vec2 dir = direction.Normalized();
    if (dir == Vec2{} || !(distance >= 0) || mask.Empty()) {
        RecordRay(origin, origin + dir * std::max(distance, 0.0f), false);
        return {};
    }
    if (!std::isfinite(distance)) distance = 1e6f;
    Sync();
    Vec2 end = origin + dir * distance;
    Collider* best = nullptr;
    float bestT = 0;
    int bestOrder = 0;
    Vec2 bestN;
    auto offer = [&](Collider* c, float t, Vec2 normal, int order) {
        // Within one collider the earlier child wins a tie, and between colliders the lower id
        // does. With id 9 held at distance 2, id 4 at distance 2 takes over and id 12 does not.
        if (best && !(c == best ? NearerChild(t, order, bestT, bestOrder) : Before(t, c, bestT, best))) return;
        best = c;
        bestT = t;
        bestOrder = order;
        bestN = normal;
    };
    for (const Candidate& k : Candidates(AabbOf(origin, end, 0), mask)) {
        float t;
        b2Vec2 n;
        if (RayVsFixture(k.fixture, k.child, B2(origin), B2(dir), distance, t, n)) offer(k.collider, t, V2(n), k.order);
    }
    for (Collider* c : OutlinedAt(origin))
        if (Sees(c, mask) && c->ContainsPointExtra(origin)) offer(c, 0, -dir, kOutlineOrder);
    RecordRay(origin, end, best != nullptr);
    if (!best) return {};
    RaycastHit h = HitOn(best);
    h.distance = bestT;
    h.fraction = distance > 0 ? bestT / distance : 0;
    h.point = origin + dir * bestT;
    h.normal = bestN;
    return h;
}

// The candidate's exact shape touches the query box (its own box first, the cheap test).
bool PhysicsWorld::Touches(const Candidate& k, const b2PolygonShape& box, const b2Transform& xf, const b2AABB& aabb) {
    const b2Shape& shape = *k.fixture->GetShape();
    // The margin may be generous: too wide costs one needless exact test, while too narrow would
    // lose a touching shape.
    if (!ChildBoxTouches(k.fixture, k.child, aabb, kTouchTolerance + shape.m_radius)) return false;
    return ShapeDistance(box, 0, xf, shape, k.child, k.fixture->GetBody()->GetTransform()) <= kTouchTolerance;
}

// Returns each collider once, ordered by the distance from the box's centre to its nearest child,
// then by id. Negative sizes count as their absolute value.
std::vector<Collider*> PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angleDegrees, LayerMask mask) {
    std::vector<Collider*> out;
    Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    if (mask.Empty()) {
        RecordBox(center, size, angleDegrees, false);
        return out;
    }
    Sync();
    b2PolygonShape box = QueryBox(B2(half));
    b2Transform xf(B2(center), b2Rot(angleDegrees * kDegToRad));
    b2AABB aabb;
    box.ComputeAABB(&aabb, xf, 0);
    auto& nearest = index->nearest;  // few: a linear search beats a map
    nearest.clear();
    auto offer = [&](Collider* c, float d) {
        // A collider with several touching children keeps the smallest distance: 0.8 followed by
        // 0.3 leaves 0.3.
        auto it = std::find_if(nearest.begin(), nearest.end(), [c](auto& n) { return n.second == c; });
        if (it == nearest.end()) nearest.push_back({d, c});
        else it->first = std::min(it->first, d);
    };
    for (const Candidate& k : Candidates(aabb, mask))
        if (Touches(k, box, xf, aabb))
            offer(k.collider, PointDistance(B2(center), *k.fixture->GetShape(), k.child, k.fixture->GetBody()->GetTransform()));
    // Catches a box lying wholly inside a solid outline, where it touches no edge. Just the centre
    // is tested. Colliders already found through a fixture keep their measured distance and are
    // not lowered to 0.
    for (Collider* c : OutlinedAt(center))
        if (Sees(c, mask) && std::none_of(nearest.begin(), nearest.end(), [c](auto& n) { return n.second == c; }) &&
            c->ContainsPointExtra(center))
            nearest.push_back({0.0f, c});
    std::sort(nearest.begin(), nearest.end(),
              [](auto& x, auto& y) { return Before(x.first, x.second, y.first, y.second); });
    out.reserve(nearest.size());
    for (auto& n : nearest) out.push_back(n.second);
    RecordBox(center, size, angleDegrees, !out.empty());
    return out;
}

// Uses the same tests as OverlapBox but stops at the first success and measures no distances, so
// it suits callers that need just yes or no.
bool PhysicsWorld::OverlapsBox(Vec2 center, Vec2 size, float angleDegrees, LayerMask mask) {
    bool hit = false;
    if (!mask.Empty()) {
        Sync();
        Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
        b2PolygonShape box = QueryBox(B2(half));
        b2Transform xf(B2(center), b2Rot(angleDegrees * kDegToRad));
        b2AABB aabb;
        box.ComputeAABB(&aabb, xf, 0);
        for (const Candidate& k : Candidates(aabb, mask))
            if ((hit = Touches(k, box, xf, aabb))) break;
        if (!hit)
            for (Collider* c : OutlinedAt(center))
                if ((hit = Sees(c, mask) && c->ContainsPointExtra(center))) break;
    }
    RecordBox(center, size, angleDegrees, hit);
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask) {
    std::vector<Collider*> out;
    if (mask.Empty()) return out;
    Sync();
    b2AABB aabb = AabbOf(point, point, 0);
    for (const Candidate& k : Candidates(aabb, mask)) {
        Collider* c = k.collider;
        // Several children of one collider may be candidates. Once it is listed, the costlier
        // distance tests are skipped.
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        if (!ChildBoxTouches(k.fixture, k.child, aabb, kTouchTolerance + k.fixture->GetShape()->m_radius)) continue;
        if (PointDistance(B2(point), *k.fixture->GetShape(), k.child, k.fixture->GetBody()->GetTransform()) <=
            kTouchTolerance)
            out.push_back(c);
    }
    for (Collider* c : OutlinedAt(point))
        if (Sees(c, mask) && std::find(out.begin(), out.end(), c) == out.end() && c->ContainsPointExtra(point))
            out.push_back(c);
    // No distance is kept for a point, so ordering by id makes the result independent of the
    // tree's order.
    std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->Id() < y->Id(); });
    return out;
}

RaycastHit PhysicsWorld::BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction, float distance,
                                 LayerMask mask) {
    Vec2 dir = direction.Normalized();
    // Without a sweep (zero, negative or NaN distance, or no direction) this is an overlap test
    // that reports the nearest collider. Distance and fraction are not set on this path.
    if (!(distance > 0) || dir == Vec2{}) {
        auto over = OverlapBox(center, size, angleDegrees, mask);
        if (over.empty()) return {};
        Collider* c = over.front();
        RaycastHit h = HitOn(c);
        h.point = center;
        // The overlap list carries no contact points, so the collider's children are searched
        // again for the point nearest to the centre.
        float best = std::numeric_limits<float>::max();
        for (b2Fixture* f : c->fixtures)
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                b2Vec2 p;
                float d = PointDistance(B2(center), *f->GetShape(), i, f->GetBody()->GetTransform(), &p);
                if (d < best) {
                    best = d;
                    h.point = V2(p);
                }
            }
        h.normal = -dir;
        return h;
    }
    if (mask.Empty()) return {};
    // A swept box: the start overlap first, then the earliest touch along the way.
    if (RaycastHit start = BoxCast(center, size, angleDegrees, {}, 0, mask)) {
        // The inner call was given a zero direction, so its normal is zero too and has to be set
        // from the real one.
        start.normal = -dir;
        return start;
    }
    // No Sync is needed here: the start overlap above already ran it through OverlapBox.
    Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    b2PolygonShape box = QueryBox(B2(half));
    b2Transform xf(B2(center), b2Rot(angleDegrees * kDegToRad));
    // The search box spans the start and end poses: a box 1 wide moving 4 to the right from x = 0
    // covers -0.5 to 4.5. A diagonal sweep covers much space off the path, which ShapeCastHit then
    // rules out.
    b2AABB a0, a1, aabb;
    box.ComputeAABB(&a0, xf, 0);
    box.ComputeAABB(&a1, b2Transform(B2(center + dir * distance), xf.q), 0);
    aabb.Combine(a0, a1);
    RaycastHit best;
    float bestT = std::numeric_limits<float>::max();
    int bestOrder = 0;
    for (const Candidate& k : Candidates(aabb, mask)) {
        Collider* c = k.collider;
        float t;
        b2Vec2 p, n;
        if (!ShapeCastHit(box, xf, B2(dir * distance), *k.fixture->GetShape(), k.child,
                          k.fixture->GetBody()->GetTransform(), t, p, n))
            continue;
        // Here t is a fraction of the sweep, not a length. All candidates share the same sweep, so
        // comparing fractions ranks them as distances would, with the same tie rules as Raycast.
        bool better = !best.collider                ? true
                      : c == best.collider          ? NearerChild(t, k.order, bestT, bestOrder)
                                                    : t < bestT || (t == bestT && c->Id() < best.collider->Id());
        if (better) {
            bestT = t;
            bestOrder = k.order;
            best = HitOn(c);
            best.fraction = t;
            // A touch at t = 0.25 on a sweep of 8 gives a distance of 2.
            best.distance = t * distance;
            best.point = V2(p);
            best.normal = V2(n);
        }
    }
    // Drawn where the box stopped, or at the end of the sweep on a miss. The start overlap has
    // already recorded a box of its own, so a sweep leaves two while recording is on and there is
    // room.
    RecordBox(center + dir * (best ? best.distance : distance), size, angleDegrees, bool(best));
    return best;
}

// ---- debug drawing --------------------------------------------------------------------

void PhysicsWorld::RecordRay(Vec2 a, Vec2 b, bool hit) {
    if (!recordCasts || castRays.size() >= kMaxRecordedCasts) return;
    castRays.push_back({a, b, hit ? Color{1, 0.2f, 0.2f, 1} : Color{0.2f, 1, 0.2f, 1}});
}

void PhysicsWorld::RecordBox(Vec2 center, Vec2 size, float angleDegrees, bool hit) {
    if (!recordCasts || castBoxes.size() >= kMaxRecordedCasts) return;
    DebugPolygon p;
    b2Rot q(angleDegrees * kDegToRad);
    Vec2 h = size * 0.5f;
    // The corners go round the rectangle in sequence, so joining neighbours draws its sides and
    // not its diagonals. Each is rotated about the centre before being moved into place.
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        p.points.push_back(V2(b2Mul(q, B2(corner)) + B2(center)));
    p.color = hit ? Color{1, 0.2f, 0.2f, 1} : Color{1, 1, 0.2f, 1};
    castBoxes.push_back(std::move(p));
}

PhysicsDebugData PhysicsWorld::DebugDraw() {
    // Attaches queued colliders first, so that new or changed ones show their current fixtures.
    Sync();
    PhysicsDebugData d;
    for (Collider* c : colliders)
        for (b2Fixture* f : c->fixtures) {
            b2Body* body = f->GetBody();
            // The trigger test comes first, so a trigger is yellow whatever its body type. The
            // rest are grey when static, blue when kinematic and green when dynamic.
            Color color = c->isTrigger                         ? Color{1, 0.9f, 0.2f, 1}
                          : body->GetType() == b2_staticBody    ? Color{0.6f, 0.6f, 0.6f, 1}
                          : body->GetType() == b2_kinematicBody ? Color{0.4f, 0.6f, 1, 1}
                                                                : Color{0.3f, 1, 0.4f, 1};
            for (auto& outline : FixtureOutlines(f)) {
                DebugPolygon p;
                for (auto& v : outline.points) p.points.push_back(V2(v));
                p.closed = outline.closed;
                p.color = color;
                d.shapes.push_back(std::move(p));
            }
        }
    // Joins the earlier list with the one now being filled. Both are copied and left intact, so
    // drawing twice shows the same casts.
    d.rays = lastRays;
    d.rays.insert(d.rays.end(), castRays.begin(), castRays.end());
    d.boxes = lastBoxes;
    d.boxes.insert(d.boxes.end(), castBoxes.begin(), castBoxes.end());
    return d;
}

}  // namespace fl
