// PhysicsWorld: bodies and colliders joining and leaving, and a collider's shapes made
// into fixtures on the body that simulates it (rebuilt only when the shape or its place on
// the body changed), kept in step with the entities before each step.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/body.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/physics_world_internal.h"

namespace fl {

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
    Touch(c);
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
        TouchAllLayers();
        for (Collider* c : colliders) MarkDirty(c);
    }
    // Attach may queue more (it does not today, but keep the loop honest).
    for (size_t i = 0; i < dirty.size(); ++i) {
        Touch(dirty[i]);
        Attach(dirty[i]);
    }
    dirty.clear();
    // A collider whose entity changed layer moves to that layer's query tree.
    if (Entity::LayerChanges() != seenLayerChanges) {
        seenLayerChanges = Entity::LayerChanges();
        for (Collider* c : colliders)
            if (c->queryTree >= 0 && c->queryTree % QueryIndex::kLayers != c->GetEntity()->Layer()) {
                Touch(c);
                IndexForQueries(c);
            }
    }
}

void PhysicsWorld::Touch(const Collider* c) {
    TouchLayer(c->GetEntity()->Layer());
    if (c->queryTree >= 0) TouchLayer(c->queryTree % QueryIndex::kLayers);
}

uint64_t PhysicsWorld::QueryEpoch(LayerMask mask) {
    Sync();
    uint64_t epoch = 0;
    for (uint32_t bits = mask.bits; bits; bits &= bits - 1) epoch = std::max(epoch, layerEpochs[std::countr_zero(bits)]);
    return epoch;
}

}  // namespace fl
