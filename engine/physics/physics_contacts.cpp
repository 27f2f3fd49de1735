// PhysicsWorld's contacts: which pairs Box2D may collide (layers, ignored pairs), one-way
// platforms decided before the solver, touches counted per collider pair, and the trigger
// and collision events queued during a step and delivered after it to the components.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/body.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/physics_world_internal.h"

namespace fl {

namespace {

// One-way platforms: how far below the top a body may be and still land on it.
constexpr float kOneWaySlop = 0.05f;
constexpr float kOneWayUpSpeed = 0.01f;

}  // namespace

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

}  // namespace fl
