#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/query_grid.h"
#include "engine/physics/shape_geometry.h"

namespace fl {

namespace {

Collider* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Touching shapes count as overlapping.
constexpr float kTouchTolerance = 1e-5f;
// One-way platforms: how far below the top a body may be and still land on it.
constexpr float kOneWaySlop = 0.05f;
constexpr float kOneWayUpSpeed = 0.01f;
constexpr size_t kMaxRecordedCasts = 4096;

Vec2 ReadVec2(const Json& j, Vec2 fallback, const std::string& where) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
        return {j[0].get<float>(), j[1].get<float>()};
    if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number())
        return {j["x"].get<float>(), j["y"].get<float>()};
    if (j.is_number()) return {0, j.get<float>()};  // a plain number is the vertical gravity
    Log::Error(where + ": expected [x, y]");
    return fallback;
}

}  // namespace

// ---- settings -------------------------------------------------------------------------

PhysicsSettings PhysicsSettings::FromJson(const Json& section, const std::string& file) {
    PhysicsSettings s;
    if (section.is_null()) return s;
    if (!section.is_object()) {
        Log::Error(file + ": physics: expected an object");
        return s;
    }
    if (section.contains("gravity")) s.gravity = ReadVec2(section["gravity"], s.gravity, file + ": physics.gravity");
    auto readBool = [&](const char* name, bool& out) {
        if (!section.contains(name)) return;
        if (section[name].is_boolean()) out = section[name].get<bool>();
        else Log::Error(file + ": physics." + name + ": expected true or false");
    };
    auto readInt = [&](const char* name, int& out) {
        if (!section.contains(name)) return;
        if (section[name].is_number_integer() && section[name].get<int>() > 0) out = section[name].get<int>();
        else Log::Error(file + ": physics." + name + ": expected a positive integer");
    };
    readBool("queriesHitTriggers", s.queriesHitTriggers);
    readInt("velocityIterations", s.velocityIterations);
    readInt("positionIterations", s.positionIterations);
    return s;
}

// Queries find fixtures in an index of their own, apart from Box2D's broad phase (which
// the simulation owns and whose shape must not change), one part per layer, so a probe
// looks only at the layers it asks for: one at a unit's feet does not wander through the
// other units. Fixtures on static bodies, which rarely move, are filed in a grid, so a
// probe costs the same on a small map and a large one; those on moving bodies are in a
// dynamic tree of fat boxes, refreshed after each step.
struct PhysicsWorld::QueryIndex {
    struct Tree {  // one layer of one kind of body
        bool moving = false;
        b2DynamicTree tree;  // moving bodies
        QueryGrid grid;      // static ones
        std::vector<Candidate> leaves;  // by proxy id
        int proxies = 0;
        int Create(const b2AABB& box) { return moving ? tree.CreateProxy(box, nullptr) : grid.Add(box); }
        void Destroy(int id) {
            if (moving) tree.DestroyProxy(id);
            else grid.Remove(id);
        }
        void Move(int id, const b2AABB& box, b2Vec2 moved) {
            if (moving) tree.MoveProxy(id, box, moved);
            else grid.Move(id, box);
        }
        // f(id) for each proxy whose box touches `box`.
        template <class F>
        void Query(const b2AABB& box, F&& f) {
            if (!moving) return grid.Query(box, f);
            struct Callback {
                F* f;
                bool QueryCallback(int32 id) {
                    (*f)(id);
                    return true;
                }
            } callback{&f};
            tree.Query(&callback, box);
        }
    };
    static constexpr int kLayers = 32;
    Tree trees[2 * kLayers];        // kind * kLayers + layer; kind 0: static bodies, 1: moving ones
    uint32_t occupied[2] = {0, 0};  // by kind: layers that hold a proxy
    QueryGrid outlineGrid;                  // static colliders with solid outlines, by box
    std::vector<Collider*> outlineOwners;   // by id in outlineGrid
    std::vector<Collider*> movingOutlined;  // the same on moving bodies, checked one by one
    std::vector<Candidate> candidates;
    std::vector<Collider*> outlined;
    std::vector<int> hitOrders;
    std::vector<std::pair<float, Collider*>> nearest;
    std::vector<Collider*> stale[kLayers];  // by layer: moved colliders of the moving trees

    QueryIndex() {
        for (int layer = 0; layer < kLayers; ++layer) trees[kLayers + layer].moving = true;
    }
};

// ---- Box2D callbacks ------------------------------------------------------------------

class PhysicsWorld::Filter : public b2ContactFilter {
public:
    explicit Filter(PhysicsWorld& p) : physics(p) {}
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider* a = ColliderOf(fa);
        Collider* b = ColliderOf(fb);
        if (!a || !b) return true;
        if (!physics.matrix.Collides(a->GetEntity()->Layer(), b->GetEntity()->Layer())) return false;
        return !physics.IsIgnored(a, b);
    }

private:
    PhysicsWorld& physics;
};

class PhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& p) : physics(p) {}
    void BeginContact(b2Contact* c) override {
        // Solid contacts are counted in PreSolve, once we know they are not disabled.
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) physics.OnContactBegin(c);
    }
    void EndContact(b2Contact* c) override { physics.OnContactEnd(c); }
    void PreSolve(b2Contact* c, const b2Manifold*) override { physics.OnPreSolve(c); }

private:
    PhysicsWorld& physics;
};

// ---- construction ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& w) : world(&w) {
    const Json& project = ProjectSettings::Get();
    Json section = project.is_object() && project.contains("physics") ? project["physics"] : Json();
    std::string file = Assets::Path("project.json");
    Init(PhysicsSettings::FromJson(section, file));
    matrix.Load(section, file);
}

PhysicsWorld::PhysicsWorld(World& w, const PhysicsSettings& s) : world(&w) { Init(s); }

PhysicsWorld::PhysicsWorld() : PhysicsWorld(*World::Current()) {}

void PhysicsWorld::Init(const PhysicsSettings& s) {
    settings = s;
    index = std::make_unique<QueryIndex>();
    native = std::make_unique<b2World>(B2(settings.gravity));
    listener = std::make_unique<Listener>(*this);
    filter = std::make_unique<Filter>(*this);
    native->SetContactListener(listener.get());
    native->SetContactFilter(filter.get());
    seenBodyRemovals = Body::removals;
    seenLayerChanges = Entity::LayerChanges();
    RegisterExisting();
}

PhysicsWorld::~PhysicsWorld() {
    // The b2World frees every body and fixture; the components only forget them.
    native->SetContactListener(nullptr);
    for (Collider* c : colliders) {
        c->physics = nullptr;
        c->fixtures.clear();
        c->queryProxies.clear();
        c->queryTree = -1;
        c->queryStale = false;
        c->attachedTo = c->ownStatic = nullptr;
        c->registryIndex = -1;
    }
    for (Body* b : bodies) {
        b->physics = nullptr;
        b->native = nullptr;
        b->registryIndex = -1;
    }
}

// Components enabled before this module was added join now.
void PhysicsWorld::RegisterExisting() {
    if (!world) return;
    for (Entity* e : world->Entities(false)) {
        if (e->IsDestroyed() || !e->ActiveInHierarchy()) continue;
        for (Body* b : e->GetComponents<Body>())
            if (b->Enabled() && !b->physics) Register(b);
    }
    for (Entity* e : world->Entities(false)) {
        if (e->IsDestroyed() || !e->ActiveInHierarchy()) continue;
        for (Collider* c : e->GetComponents<Collider>())
            if (c->Enabled() && !c->physics) Register(c);
    }
}

PhysicsWorld* PhysicsWorld::Of(const World* w) { return w ? w->GetSystem<PhysicsWorld>() : nullptr; }
PhysicsWorld* PhysicsWorld::Current() { return Of(World::Current()); }

void PhysicsWorld::SetGravity(Vec2 g) {
    settings.gravity = g;
    native->SetGravity(B2(g));
}

int PhysicsWorld::BodyCount() const { return native->GetBodyCount(); }

// ---- registration ---------------------------------------------------------------------

void PhysicsWorld::Register(Body* b) {
    if (b->physics) return;
    b->physics = this;
    b->registryIndex = static_cast<int>(bodies.size());
    bodies.push_back(b);
    Entity* e = b->GetEntity();
    b2BodyDef def;
    def.type = B2(b->bodyType);
    def.position = B2(e->Position().xy());
    def.angle = e->RotationZ() * kDegToRad;
    def.linearVelocity = B2(b->velocity);
    def.angularVelocity = b->angularVelocity * kDegToRad;
    def.gravityScale = b->gravityScale;
    def.fixedRotation = b->freezeRotation;
    def.userData.pointer = reinterpret_cast<uintptr_t>(b);
    b->native = native->CreateBody(&def);
    b->ApplyMass();  // a body with no collider yet still has its weight (and so falls)
    structureDirty = true;
}

void PhysicsWorld::Unregister(Body* b) {
    if (b->physics != this) return;
    b2Body* nb = b->native;
    // Keep what the game set, for the next time the body is enabled.
    b->velocity = V2(nb->GetLinearVelocity());
    b->angularVelocity = nb->GetAngularVelocity() * kRadToDeg;
    for (Collider* c : colliders)
        if (c->attachedTo == nb) {
            DestroyFixtures(c);
            MarkDirty(c);
        }
    native->DestroyBody(nb);
    b->native = nullptr;
    int i = b->registryIndex;
    bodies[i] = bodies.back();
    bodies[i]->registryIndex = i;
    bodies.pop_back();
    b->registryIndex = -1;
    b->physics = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Register(Collider* c) {
    if (c->physics) return;
    c->physics = this;
    c->registryIndex = static_cast<int>(colliders.size());
    colliders.push_back(c);
    live[c->id] = c;
    c->shapeDirty = true;
    MarkDirty(c);
}

void PhysicsWorld::Unregister(Collider* c) {
    if (c->physics != this) return;
    DestroyFixtures(c);
    if (c->ownStatic) {
        native->DestroyBody(c->ownStatic);
        c->ownStatic = nullptr;
    }
    int i = c->registryIndex;
    colliders[i] = colliders.back();
    colliders[i]->registryIndex = i;
    colliders.pop_back();
    c->registryIndex = -1;
    dirty.erase(std::remove(dirty.begin(), dirty.end(), c), dirty.end());
    c->queuedDirty = false;
    live.erase(c->id);
    ++unregistrations;
    for (auto it = ignored.begin(); it != ignored.end();)
        it = (it->a == c->id || it->b == c->id) ? ignored.erase(it) : std::next(it);
    c->physics = nullptr;
}

void PhysicsWorld::MarkDirty(Collider* c) {
    if (c->queuedDirty) return;
    c->queuedDirty = true;
    dirty.push_back(c);
}

void PhysicsWorld::DestroyFixtures(Collider* c) {
    ForgetQueryProxies(c);
    if (c->fixtures.empty()) return;
    b2Body* body = c->fixtures.front()->GetBody();
    // Destroying a fixture ends its touching contacts through the listener.
    for (b2Fixture* f : c->fixtures) body->DestroyFixture(f);
    c->fixtures.clear();
    c->attachedTo = nullptr;
    ForgetOutline(c);
    RestoreMass(body);
}

// One fixture of `c` leaves: its query proxies first (handlers run by the ended contacts
// may query), then the fixture. The caller drops it from `c->fixtures`.
void PhysicsWorld::DestroyFixture(Collider* c, b2Fixture* f) {
    if (c->queryTree >= 0) {
        QueryIndex::Tree& t = index->trees[c->queryTree];
        std::erase_if(c->queryProxies, [&](int id) {
            if (t.leaves[id].fixture != f) return false;
            t.Destroy(id);
            t.leaves[id] = {};
            --t.proxies;
            return true;
        });
        if (t.proxies == 0) index->occupied[c->queryTree / QueryIndex::kLayers] &= ~(1u << (c->queryTree % QueryIndex::kLayers));
    }
    b2Body* body = f->GetBody();
    body->DestroyFixture(f);
    RestoreMass(body);
}

// Box2D recomputes a body's mass from what fixtures are left whenever one goes; the
// authored mass must outlive its colliders.
void PhysicsWorld::RestoreMass(b2Body* body) {
    auto* owner = reinterpret_cast<Body*>(body->GetUserData().pointer);
    if (owner && owner->native == body) owner->ApplyMass();
}

namespace {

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
    bool moves = c->attachedTo->GetType() != b2_staticBody;
    if (moves != c->outlineMoves) ForgetOutline(c);
    if (moves) {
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
    if (static_cast<size_t>(c->outlineProxy) >= index->outlineOwners.size()) index->outlineOwners.resize(c->outlineProxy + 1);
    index->outlineOwners[c->outlineProxy] = c;
}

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
    constexpr float kGrow = 1e-3f;
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
    box.lowerBound -= b2Vec2(kGrow, kGrow);
    box.upperBound += b2Vec2(kGrow, kGrow);
    return box;
}

}  // namespace

void PhysicsWorld::ForgetQueryProxies(Collider* c) {
    ForgetStale(c);
    if (c->queryTree >= 0) {
        QueryIndex::Tree& t = index->trees[c->queryTree];
        for (int id : c->queryProxies) {
            t.Destroy(id);
            t.leaves[id] = {};
        }
        t.proxies -= static_cast<int>(c->queryProxies.size());
        if (t.proxies == 0) index->occupied[c->queryTree / QueryIndex::kLayers] &= ~(1u << (c->queryTree % QueryIndex::kLayers));
    }
    c->queryProxies.clear();
    c->queryTree = -1;
}

// The collider's fixtures as the queries see them, after they were made, reshaped or moved
// (by `moved` in the last step: the boxes are stretched ahead, as Box2D's are, so a body
// in flight is not filed again on every step).
void PhysicsWorld::IndexForQueries(Collider* c, b2Vec2 moved) {
    int kind = c->attachedTo && c->attachedTo->GetType() != b2_staticBody ? 1 : 0;
    int tree = kind * QueryIndex::kLayers + c->GetEntity()->Layer();
    size_t children = 0;
    for (b2Fixture* f : c->fixtures) children += f->GetShape()->GetChildCount();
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
            if (k < ids.size() && t.leaves[ids[k]].fixture == f && t.leaves[ids[k]].child == i) {
                t.leaves[ids[k]].order = static_cast<int>(k);
                t.Move(ids[k], QueryBoxOf(f, i), moved);
                continue;
            }
            if (k < ids.size()) {  // not the fixtures' own: filed again from scratch
                ForgetQueryProxies(c);
                IndexForQueries(c, moved);
                return;
            }
            int id = t.Create(QueryBoxOf(f, i));
            if (static_cast<size_t>(id) >= t.leaves.size()) t.leaves.resize(id + 1);
            t.leaves[id] = {f, c, i, static_cast<int>(k)};
            ids.push_back(id);
            ++t.proxies;
            index->occupied[kind] |= 1u << (tree % QueryIndex::kLayers);
        }
}

// Every collider on a body that has moved (after a step or a transform written).
void PhysicsWorld::IndexBodyForQueries(b2Body* body, b2Vec2 moved) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider* c = ColliderOf(f);
        if (c && !c->fixtures.empty() && c->fixtures.front() == f) IndexForQueries(c, moved);
    }
}

// The colliders of a body a step has moved are filed again only when a query looks at
// their layer: most layers (the units themselves) are seldom asked for.
void PhysicsWorld::MarkQueryStale(b2Body* body, b2Vec2 moved) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider* c = ColliderOf(f);
        if (!c || c->fixtures.empty() || c->fixtures.front() != f) continue;
        if (c->queryTree < QueryIndex::kLayers) {  // not in a moving tree yet
            IndexForQueries(c, moved);
            continue;
        }
        c->staleMoved = V2(moved);
        if (c->queryStale) continue;
        c->queryStale = true;
        index->stale[c->queryTree - QueryIndex::kLayers].push_back(c);
    }
}

void PhysicsWorld::ForgetStale(Collider* c) {
    if (!c->queryStale) return;
    c->queryStale = false;
    std::erase(index->stale[c->queryTree - QueryIndex::kLayers], c);
}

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

namespace {

// Exactly the same geometry (a fixture with it need not be made again).
bool SameShape(const b2Shape& a, const b2Shape& b) {
    if (a.GetType() != b.GetType() || a.m_radius != b.m_radius) return false;
    auto same = [](const b2Vec2* p, const b2Vec2* q, int n) {
        for (int i = 0; i < n; ++i)
            if (p[i] != q[i]) return false;
        return true;
    };
    switch (a.GetType()) {
        case b2Shape::e_circle:
            return static_cast<const b2CircleShape&>(a).m_p == static_cast<const b2CircleShape&>(b).m_p;
        case b2Shape::e_edge: {
            auto& x = static_cast<const b2EdgeShape&>(a);
            auto& y = static_cast<const b2EdgeShape&>(b);
            return x.m_oneSided == y.m_oneSided && x.m_vertex0 == y.m_vertex0 && x.m_vertex1 == y.m_vertex1 &&
                   x.m_vertex2 == y.m_vertex2 && x.m_vertex3 == y.m_vertex3;
        }
        case b2Shape::e_polygon: {
            auto& x = static_cast<const b2PolygonShape&>(a);
            auto& y = static_cast<const b2PolygonShape&>(b);
            return x.m_count == y.m_count && same(x.m_vertices, y.m_vertices, x.m_count);
        }
        case b2Shape::e_chain: {
            auto& x = static_cast<const b2ChainShape&>(a);
            auto& y = static_cast<const b2ChainShape&>(b);
            return x.m_count == y.m_count && x.m_prevVertex == y.m_prevVertex && x.m_nextVertex == y.m_nextVertex &&
                   same(x.m_vertices, y.m_vertices, x.m_count);
        }
        default: return false;
    }
}

// The body's frame: the entity's position and in-plane angle, no scale or mirror.
Affine2 PoseInverse(const Entity* e) {
    float angle = e->RotationZ() * kDegToRad;
    float cs = std::cos(angle), sn = std::sin(angle);
    Vec2 p = e->Position().xy();
    Affine2 inv;
    inv.a = cs;
    inv.b = -sn;
    inv.c = sn;
    inv.d = cs;
    inv.t = {-(cs * p.x + sn * p.y), -(-sn * p.x + cs * p.y)};
    return inv;
}

Affine2 Compose(const Affine2& m, const Affine2& n) {
    Affine2 r;
    r.a = m.a * n.a + m.c * n.b;
    r.b = m.b * n.a + m.d * n.b;
    r.c = m.a * n.c + m.c * n.d;
    r.d = m.b * n.c + m.d * n.d;
    r.t = m.Apply(n.t);
    return r;
}

bool Near(const Affine2& m, const Affine2& n) {
    constexpr float e = 1e-5f;
    return std::fabs(m.a - n.a) < e && std::fabs(m.b - n.b) < e && std::fabs(m.c - n.c) < e &&
           std::fabs(m.d - n.d) < e && std::fabs(m.t.x - n.t.x) < e && std::fabs(m.t.y - n.t.y) < e;
}

}  // namespace

void PhysicsWorld::Attach(Collider* c) {
    c->queuedDirty = false;
    Entity* e = c->GetEntity();
    Body* owner = e->GetComponentInParent<Body>();
    b2Body* target = nullptr;
    Entity* bodyEntity = e;
    if (owner) {
        if (c->ownStatic) {
            DestroyFixtures(c);
            native->DestroyBody(c->ownStatic);
            c->ownStatic = nullptr;
        }
        target = owner->physics == this ? owner->native : nullptr;  // disabled body: not simulated
        bodyEntity = owner->GetEntity();
    } else {
        if (!c->ownStatic) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = B2(e->Position().xy());
            def.angle = e->RotationZ() * kDegToRad;
            c->ownStatic = native->CreateBody(&def);
        }
        target = c->ownStatic;
    }
    if (!target) {
        DestroyFixtures(c);
        return;
    }
    Affine2 toBody = Compose(PoseInverse(bodyEntity), e->WorldMatrix());
    if (target == c->attachedTo && !c->shapeDirty && Near(toBody, c->builtToBody)) {
        if (c->HasOutlines()) TrackOutline(c);  // the body may have been moved
        IndexForQueries(c);                     // ... or changed its type
        return;
    }

    std::vector<std::unique_ptr<b2Shape>> shapes;
    c->BuildShapes(toBody, shapes);
    const PhysicsMaterial& mat = c->EffectiveMaterial(owner);

    bool sameBody = target == c->attachedTo && !c->fixtures.empty() && c->fixtures.front()->IsSensor() == c->isTrigger;
    bool sameKinds = sameBody && shapes.size() == c->fixtures.size();
    for (size_t i = 0; sameKinds && i < shapes.size(); ++i)
        sameKinds = shapes[i]->GetType() == b2Shape::e_polygon &&
                    c->fixtures[i]->GetShape()->GetType() == b2Shape::e_polygon;
    if (sameKinds && !shapes.empty()) {
        // Resize in place: running contacts survive (no spurious exit and enter).
        for (size_t i = 0; i < shapes.size(); ++i)
            *static_cast<b2PolygonShape*>(c->fixtures[i]->GetShape()) = *static_cast<b2PolygonShape*>(shapes[i].get());
        target->SetTransform(target->GetPosition(), target->GetAngle());  // refreshes the broad phase
        target->ResetMassData();
        IndexBodyForQueries(target);
    } else {
        auto create = [&](const b2Shape& s) {
            b2FixtureDef def;
            def.shape = &s;
            def.density = 1.0f;
            def.friction = mat.friction;
            def.restitution = mat.bounciness;
            def.isSensor = c->isTrigger;
            def.userData.pointer = reinterpret_cast<uintptr_t>(c);
            return target->CreateFixture(&def);
        };
        if (!sameBody) {
            DestroyFixtures(c);
            for (auto& s : shapes) c->fixtures.push_back(create(*s));
        } else {
            // Fixtures whose shape is unchanged stay, with their contacts and proxies: one
            // changed cell remakes only the outlines it touched, not its whole chunk. Shapes
            // mostly come in the order they were built, so each search starts past the last
            // match.
            std::vector<b2Fixture*> old = std::move(c->fixtures);
            c->fixtures.clear();
            std::vector<bool> keep(old.size(), false);
            std::vector<const b2Shape*> fresh;
            for (size_t i = 0, from = 0; i < shapes.size(); ++i) {
                size_t found = old.size();
                for (size_t n = 0; n < old.size() && found == old.size(); ++n) {
                    size_t k = (from + n) % old.size();
                    if (!keep[k] && SameShape(*old[k]->GetShape(), *shapes[i])) found = k;
                }
                if (found == old.size()) {
                    fresh.push_back(shapes[i].get());
                    continue;
                }
                keep[found] = true;
                from = found + 1;
            }
            // Contacts of the remade ones may come straight back: hold them for a step.
            rebuilding = true;
            if (fresh.size() == shapes.size()) {  // nothing kept: all go at once
                c->fixtures = std::move(old);
                DestroyFixtures(c);
            } else {
                for (size_t k = 0; k < old.size(); ++k)
                    if (!keep[k]) DestroyFixture(c, old[k]);
                for (size_t k = 0; k < old.size(); ++k)  // in their old order, as their query proxies
                    if (keep[k]) c->fixtures.push_back(old[k]);
            }
            rebuilding = false;
            for (const b2Shape* s : fresh) c->fixtures.push_back(create(*s));
        }
    }
    c->attachedTo = c->fixtures.empty() ? nullptr : target;
    c->builtToBody = toBody;
    c->builtLayer = e->Layer();
    c->shapeDirty = false;
    TrackOutline(c);
    IndexForQueries(c);
    if (owner && owner->native == target) owner->ApplyMass();
}

void PhysicsWorld::Sync() {
    if (Body::removals != seenBodyRemovals) {
        seenBodyRemovals = Body::removals;
        structureDirty = true;
    }
    if (structureDirty) {
        structureDirty = false;
        for (Collider* c : colliders) MarkDirty(c);
    }
    // Attach may queue more (it does not today, but keep the loop honest).
    for (size_t i = 0; i < dirty.size(); ++i) Attach(dirty[i]);
    dirty.clear();
    // A collider whose entity changed layer moves to that layer's query tree.
    if (Entity::LayerChanges() != seenLayerChanges) {
        seenLayerChanges = Entity::LayerChanges();
        for (Collider* c : colliders)
            if (c->queryTree >= 0 && c->queryTree % QueryIndex::kLayers != c->GetEntity()->Layer()) IndexForQueries(c);
    }
}

// ---- ignored pairs and filtering --------------------------------------------------------

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    PairKey k = KeyOf(a, b);
    if (ignore) ignored.insert(k);
    else ignored.erase(k);
    // Box2D asks the filter only for new contacts: make the running ones ask again.
    Sync();
    for (b2Fixture* f : a->fixtures) f->Refilter();
    for (b2Fixture* f : b->fixtures) f->Refilter();
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    return ignored.count(KeyOf(a, b)) > 0;
}

void PhysicsWorld::RefilterAll() {
    for (Collider* c : colliders)
        for (b2Fixture* f : c->fixtures) f->Refilter();
}

// ---- contacts -------------------------------------------------------------------------

void PhysicsWorld::OnContactBegin(b2Contact* contact) {
    if (reportedContacts.count(contact)) return;
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    reportedContacts.insert(contact);
    PairTouch(a, b, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(), contact);
}

void PhysicsWorld::OnContactEnd(b2Contact* contact) {
    oneWaySolid.erase(contact);
    auto it = reportedContacts.find(contact);
    if (it == reportedContacts.end()) return;
    reportedContacts.erase(it);
    PairRelease(ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB()));
}

void PhysicsWorld::OnPreSolve(b2Contact* contact) {
    b2Fixture* fixtures[2] = {contact->GetFixtureA(), contact->GetFixtureB()};
    int childs[2] = {contact->GetChildIndexA(), contact->GetChildIndexB()};
    for (int side = 0; side < 2; ++side) {
        Collider* platform = ColliderOf(fixtures[side]);
        if (!platform || !platform->oneWay) continue;
        b2Fixture* pf = fixtures[side];
        b2Fixture* of = fixtures[1 - side];
        b2AABB pa, oa;
        pf->GetShape()->ComputeAABB(&pa, pf->GetBody()->GetTransform(), childs[side]);
        of->GetShape()->ComputeAABB(&oa, of->GetBody()->GetTransform(), childs[1 - side]);
        float vy = of->GetBody()->GetLinearVelocity().y - pf->GetBody()->GetLinearVelocity().y;
        bool solid;
        auto it = oneWaySolid.find(contact);
        if (it == oneWaySolid.end()) {
            // Judge by where the body was before the last step, so a fast fall still lands.
            float bottomBefore = oa.lowerBound.y - vy * lastDt;
            solid = vy <= kOneWayUpSpeed && bottomBefore >= pa.upperBound.y - kOneWaySlop;
            oneWaySolid[contact] = solid;
        } else {
            // A body passing through keeps passing until the contact ends; one standing on
            // the platform stands until it moves up.
            solid = it->second && vy <= kOneWayUpSpeed;
            it->second = solid;
        }
        if (!solid) {
            contact->SetEnabled(false);
            return;
        }
    }
    if (!reportedContacts.count(contact)) OnContactBegin(contact);
}

void PhysicsWorld::PairTouch(Collider* a, Collider* b, bool trigger, b2Contact* contact) {
    bool swapped = a->id > b->id;
    if (swapped) std::swap(a, b);
    PairKey k{a->id, b->id};
    auto [it, fresh] = pairs.try_emplace(k);
    PairState& s = it->second;
    if (fresh) {
        s.a = a;
        s.b = b;
        s.trigger = trigger;
        s.beganStep = stepCount + (stepping ? 1 : 0);
    }
    if (s.touching++ > 0) return;
    if (s.held) {  // the same contact, back after a rebuild of its shapes
        s.held = false;
        return;
    }
    PendingEvent e{trigger ? EventKind::TRIGGER_ENTER : EventKind::COLLISION_BEGIN, a->id, b->id, {}, {}};
    b2Body* ba = contact->GetFixtureA()->GetBody();
    b2Body* bb = contact->GetFixtureB()->GetBody();
    if (swapped) std::swap(ba, bb);
    e.relativeVelocity = V2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    if (!trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        Vec2 n = V2(wm.normal) * (swapped ? -1.0f : 1.0f);  // from a towards b
        for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
            e.points.push_back({V2(wm.points[i]), n, wm.separations[i]});
    }
    Queue(std::move(e));
}

void PhysicsWorld::PairRelease(Collider* a, Collider* b) {
    if (!a || !b) return;
    PairKey k = KeyOf(a, b);
    auto it = pairs.find(k);
    if (it == pairs.end()) return;
    PairState& s = it->second;
    if (--s.touching > 0) return;
    if (rebuilding) {
        s.held = true;
        return;
    }
    PendingEvent e{s.trigger ? EventKind::TRIGGER_EXIT : EventKind::COLLISION_END, k.a, k.b, {}, {}};
    pairs.erase(it);
    Queue(std::move(e));
}

void PhysicsWorld::Queue(PendingEvent e) {
    pending.push_back(std::move(e));
    if (!stepping && !delivering) Deliver();
}

void PhysicsWorld::Deliver() {
    if (delivering) return;
    delivering = true;
    for (size_t i = 0; i < pending.size(); ++i) {
        PendingEvent e = pending[i];  // handlers may queue more
        DeliverOne(e);
    }
    pending.clear();
    delivering = false;
}

namespace {

// Every live component of the collider's entity, then of its body's entity, into `out`.
void Receivers(Collider* c, std::vector<Component*>& out) {
    out.clear();
    auto add = [&out](const Entity* e) {
        for (auto& x : e->Components())
            if (!x->IsDestroyed()) out.push_back(x.get());
    };
    add(c->GetEntity());
    Entity* be = c->BodyEntity();
    if (be != c->GetEntity()) add(be);
}

}  // namespace

void PhysicsWorld::DeliverOne(const PendingEvent& e) {
    auto find = [this](uint64_t id) -> Collider* {
        auto it = live.find(id);
        return it == live.end() ? nullptr : it->second;
    };
    // Both sides are looked up again only after a collider has left.
    auto bothLive = [&, seen = uint64_t(0)]() mutable {
        if (seen == unregistrations + 1) return true;
        if (!find(e.a) || !find(e.b)) return false;
        seen = unregistrations + 1;
        return true;
    };
    for (int side = 0; side < 2; ++side) {
        Collider* self = find(side == 0 ? e.a : e.b);
        Collider* other = find(side == 0 ? e.b : e.a);
        if (!self || !other) return;
        Collision col;
        bool isCollision = e.kind == EventKind::COLLISION_BEGIN || e.kind == EventKind::COLLISION_END;
        if (isCollision) {
            col.collider = other;
            col.otherCollider = self;
            col.body = SimulatedBody(other);
            col.entity = col.body ? col.body->GetEntity() : other->GetEntity();
            float sign = side == 0 ? -1.0f : 1.0f;  // stored normals run from a to b
            col.relativeVelocity = e.relativeVelocity * -sign;
            for (auto p : e.points) {
                p.normal = p.normal * sign;
                col.contacts.push_back(p);
            }
        }
        std::vector<Component*>& receivers = receiverScratch;  // Deliver does not nest
        Receivers(self, receivers);
        for (size_t i = 0; i < receivers.size(); ++i) {
            Component* comp = receivers[i];
            if (!bothLive()) return;  // a handler removed one side
            switch (e.kind) {
                case EventKind::TRIGGER_ENTER: comp->OnTriggerEnter(*other); break;
                case EventKind::TRIGGER_STAY: comp->OnTriggerStay(*other); break;
                case EventKind::TRIGGER_EXIT: comp->OnTriggerExit(*other); break;
                case EventKind::COLLISION_BEGIN: comp->OnCollisionBegin(col); break;
                case EventKind::COLLISION_END: comp->OnCollisionEnd(col); break;
            }
        }
    }
}

// ---- the step -------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    Sync();
    for (Collider* c : colliders)
        if (c->builtLayer != c->GetEntity()->Layer()) {
            c->builtLayer = c->GetEntity()->Layer();
            for (b2Fixture* f : c->fixtures) f->Refilter();
        }
    stepping = true;
    native->Step(dt, settings.velocityIterations, settings.positionIterations);
    stepping = false;
    lastDt = dt;
    ++stepCount;

    for (Body* b : bodies) {
        b2Body* nb = b->native;
        if (nb->GetType() == b2_staticBody) continue;
        // A body put to sleep by this step moved in it too.
        const b2Transform& xf = nb->GetTransform();
        if (xf.p != b->indexedAt.p || xf.q.s != b->indexedAt.q.s || xf.q.c != b->indexedAt.q.c) {
            b2Vec2 moved = b->indexedAt.p.x < 1e29f ? xf.p - b->indexedAt.p : b2Vec2_zero;
            b->indexedAt = xf;
            MarkQueryStale(nb, moved);
        }
        if (!nb->IsAwake()) continue;
        b->GetEntity()->SetPoseFromPhysics(V2(nb->GetPosition()), nb->GetAngle() * kRadToDeg);
    }

    // Shapes rebuilt before the step whose contact did not come back have ended.
    std::vector<PairKey> stays;
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& s = it->second;
        if (s.held && s.touching == 0) {
            pending.push_back({s.trigger ? EventKind::TRIGGER_EXIT : EventKind::COLLISION_END, it->first.a,
                               it->first.b, {}, {}});
            it = pairs.erase(it);
            continue;
        }
        if (s.trigger && s.touching > 0 && s.beganStep < stepCount) stays.push_back(it->first);
        ++it;
    }
    std::sort(stays.begin(), stays.end(), [](const PairKey& x, const PairKey& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    for (auto& k : stays) pending.push_back({EventKind::TRIGGER_STAY, k.a, k.b, {}, {}});
    Deliver();

    lastRays = std::move(castRays);
    lastBoxes = std::move(castBoxes);
    castRays.clear();
    castBoxes.clear();
}

// ---- queries --------------------------------------------------------------------------

bool PhysicsWorld::Sees(const Collider* c, LayerMask mask) const {
    if (!mask.Contains(c->GetEntity()->Layer())) return false;
    return settings.queriesHitTriggers || !c->isTrigger;
}

Body* PhysicsWorld::SimulatedBody(const Collider* c) {
    if (c->attachedTo) return reinterpret_cast<Body*>(c->attachedTo->GetUserData().pointer);
    return c->AttachedBody();
}

// A hit on `c`, with the body and the entity it reports.
RaycastHit PhysicsWorld::HitOn(Collider* c) {
    RaycastHit h;
    h.collider = c;
    h.body = SimulatedBody(c);
    h.entity = h.body ? h.body->GetEntity() : c->GetEntity();
    return h;
}

const std::vector<PhysicsWorld::Candidate>& PhysicsWorld::Candidates(const b2AABB& box, LayerMask mask) {
    auto& found = index->candidates;
    found.clear();
    for (int kind = 0; kind < 2; ++kind)
        for (uint32_t bits = mask.bits & index->occupied[kind]; bits; bits &= bits - 1) {
            int layer = std::countr_zero(bits);
            if (kind == 1 && !index->stale[layer].empty()) {
                std::vector<Collider*> moved;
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
                if (Sees(t.leaves[id].collider, mask)) found.push_back(t.leaves[id]);
            });
        }
    return found;
}

namespace {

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

void PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                              std::vector<RaycastHit>& hits) {
    hits.clear();
    Vec2 dir = direction.Normalized();
    if (dir == Vec2{} || !(distance >= 0) || mask.Empty()) {
        RecordRay(origin, origin + dir * std::max(distance, 0.0f), false);
        return;
    }
    if (!std::isfinite(distance)) distance = 1e6f;
    Sync();
    Vec2 end = origin + dir * distance;
    std::vector<int>& orders = index->hitOrders;  // which child of its collider each hit came from
    orders.clear();
    auto offer = [&](Collider* c, float t, Vec2 normal, int order) {  // one hit per collider: the nearest
        auto it = std::find_if(hits.begin(), hits.end(), [c](const RaycastHit& h) { return h.collider == c; });
        if (it != hits.end() && !NearerChild(t, order, it->distance, orders[it - hits.begin()])) return;
        RaycastHit h = HitOn(c);
        h.distance = t;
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
    if (!ChildBoxTouches(k.fixture, k.child, aabb, kTouchTolerance + shape.m_radius)) return false;
    return ShapeDistance(box, 0, xf, shape, k.child, k.fixture->GetBody()->GetTransform()) <= kTouchTolerance;
}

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
        auto it = std::find_if(nearest.begin(), nearest.end(), [c](auto& n) { return n.second == c; });
        if (it == nearest.end()) nearest.push_back({d, c});
        else it->first = std::min(it->first, d);
    };
    for (const Candidate& k : Candidates(aabb, mask))
        if (Touches(k, box, xf, aabb))
            offer(k.collider, PointDistance(B2(center), *k.fixture->GetShape(), k.child, k.fixture->GetBody()->GetTransform()));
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
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        if (!ChildBoxTouches(k.fixture, k.child, aabb, kTouchTolerance + k.fixture->GetShape()->m_radius)) continue;
        if (PointDistance(B2(point), *k.fixture->GetShape(), k.child, k.fixture->GetBody()->GetTransform()) <=
            kTouchTolerance)
            out.push_back(c);
    }
    for (Collider* c : OutlinedAt(point))
        if (Sees(c, mask) && std::find(out.begin(), out.end(), c) == out.end() && c->ContainsPointExtra(point))
            out.push_back(c);
    std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->Id() < y->Id(); });
    return out;
}

RaycastHit PhysicsWorld::BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction, float distance,
                                 LayerMask mask) {
    Vec2 dir = direction.Normalized();
    if (!(distance > 0) || dir == Vec2{}) {
        auto over = OverlapBox(center, size, angleDegrees, mask);
        if (over.empty()) return {};
        Collider* c = over.front();
        RaycastHit h = HitOn(c);
        h.point = center;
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
        start.normal = -dir;
        return start;
    }
    Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    b2PolygonShape box = QueryBox(B2(half));
    b2Transform xf(B2(center), b2Rot(angleDegrees * kDegToRad));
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
        bool better = !best.collider                ? true
                      : c == best.collider          ? NearerChild(t, k.order, bestT, bestOrder)
                                                    : t < bestT || (t == bestT && c->Id() < best.collider->Id());
        if (better) {
            bestT = t;
            bestOrder = k.order;
            best = HitOn(c);
            best.fraction = t;
            best.distance = t * distance;
            best.point = V2(p);
            best.normal = V2(n);
        }
    }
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
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        p.points.push_back(V2(b2Mul(q, B2(corner)) + B2(center)));
    p.color = hit ? Color{1, 0.2f, 0.2f, 1} : Color{1, 1, 0.2f, 1};
    castBoxes.push_back(std::move(p));
}

PhysicsDebugData PhysicsWorld::DebugDraw() {
    Sync();
    PhysicsDebugData d;
    for (Collider* c : colliders)
        for (b2Fixture* f : c->fixtures) {
            b2Body* body = f->GetBody();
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
    d.rays = lastRays;
    d.rays.insert(d.rays.end(), castRays.begin(), castRays.end());
    d.boxes = lastBoxes;
    d.boxes.insert(d.boxes.end(), castBoxes.begin(), castBoxes.end());
    return d;
}

// ---- the engine module ----------------------------------------------------------------

namespace {

ModuleRegistration physicsModule("physics", 10, [](World& w, const LaunchOptions&) {
    // Casts are kept for the debug overlay only, which turns recording on when shown.
    if (!w.GetSystem<PhysicsWorld>()) w.AddSystem<PhysicsWorld>(w)->SetRecordCasts(false);
});

struct PhysicsSummary {
    PhysicsSummary() {
        EngineModules::AddSummary("physics", [](World& w, Json& summary) {
            if (auto* p = PhysicsWorld::Of(&w)) summary["physics"] = {{"steps", p->StepCount()}, {"bodies", p->BodyCount()}};
        });
    }
} physicsSummary;

}  // namespace

}  // namespace fl
