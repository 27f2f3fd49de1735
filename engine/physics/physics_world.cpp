// PhysicsWorld's set-up and its step: the settings of project.json, the Box2D world and
// its hooks, one fixed step and what follows it (poses written back, stale query boxes
// marked, trigger stays and ends queued, events delivered), and the engine module.
// Registration, contacts and queries each have a file of their own (physics_*.cpp).
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/physics_world_internal.h"

namespace fl {

namespace {

// Takes [x, y], {"x": .., "y": ..} or a single number; anything else is logged under `where` and
// yields `fallback`, so a bad value never stops loading.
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
    // A missing section is normal and gives the defaults without a message; a section of the wrong
    // type is logged first.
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
    // Zero, negatives and fractional notation such as 8.0 are refused with an error, and `out`
    // keeps its default.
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

// ---- construction ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& w) : world(&w) {
    // Loading the matrix after Init is in time: the filter consults it when Box2D asks about a
    // pair, which happens during a step.
    const Json& project = ProjectSettings::Get();
    Json section = project.is_object() && project.contains("physics") ? project["physics"] : Json();
    std::string file = Assets::Path("project.json");
    Init(PhysicsSettings::FromJson(section, file));
    matrix.Load(section, file);
}

// Reads nothing from the project, so the collision matrix stays as default-constructed.
PhysicsWorld::PhysicsWorld(World& w, const PhysicsSettings& s) : world(&w) { Init(s); }

// A current world must exist, since the pointer is dereferenced.
PhysicsWorld::PhysicsWorld() : PhysicsWorld(*World::Current()) {}

// The index, the b2World and its hooks must all exist before RegisterExisting, which registers
// bodies and colliders with them.
void PhysicsWorld::Init(const PhysicsSettings& s) {
    settings = s;
    index = std::make_unique<QueryIndex>();
    native = std::make_unique<b2World>(B2(settings.gravity));
    listener = std::make_unique<Listener>(*this);
    filter = std::make_unique<Filter>(*this);
    native->SetContactListener(listener.get());
    native->SetContactFilter(filter.get());
    // Start from the present totals, so that removals and layer changes from before this point do
    // not count as new.
    seenBodyRemovals = Body::removals;
    seenLayerChanges = Entity::LayerChanges();
    RegisterExisting();
}

// Members are destroyed in reverse order, the listener before the b2World, so the listener is
// detached first.
PhysicsWorld::~PhysicsWorld() {
    // The b2World frees every body and fixture; the components only forget them.
    native->SetContactListener(nullptr);
    // Components can outlive this world. Their pointers into it are cleared, and a null `physics`
    // lets RegisterExisting of a later world take them.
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
    // Bodies go first, in a pass over all entities, so that every body is registered before a
    // collider that may belong to it, whatever the entity order.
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

// Box2D does not wake sleeping bodies when gravity changes; they stay at rest until something else
// wakes them.
void PhysicsWorld::SetGravity(Vec2 g) {
    settings.gravity = g;
    native->SetGravity(B2(g));
}

int PhysicsWorld::BodyCount() const { return native->GetBodyCount(); }

// ---- the step -------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    Sync();
    for (Collider* c : colliders)
        if (c->builtLayer != c->GetEntity()->Layer()) {
            // The filter reads the layer live, but Box2D asks it again about existing contacts
            // only after Refilter.
            c->builtLayer = c->GetEntity()->Layer();
            for (b2Fixture* f : c->fixtures) f->Refilter();
        }
    // Box2D locks its world during Step, so callbacks cannot create or destroy bodies or fixtures;
    // this flag marks that span.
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
        // indexedAt is the transform the query index was last told about. The comparison is exact,
        // so a resting body costs the index nothing.
        if (xf.p != b->indexedAt.p || xf.q.s != b->indexedAt.q.s || xf.q.c != b->indexedAt.q.c) {
            // The displacement since then, for example 0.5 when x went from 2 to 2.5. From 1e29
            // up, the old position is not usable and zero is passed instead.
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
            // The event copies the ids out of the key, so it must be queued before the pair is
            // erased; erase then returns the next valid iterator.
            pending.push_back({s.trigger ? EventKind::TRIGGER_EXIT : EventKind::COLLISION_END, it->first.a,
                               it->first.b, {}, {}});
            it = pairs.erase(it);
            continue;
        }
        // A pair gets a stay only from a step after the one it began in: at stepCount 5, beganStep
        // 4 qualifies and 5 does not.
        if (s.trigger && s.touching > 0 && s.beganStep < stepCount) stays.push_back(it->first);
        ++it;
    }
    // The map's iteration order is unspecified, so stays are sorted by ids to give a repeatable
    // order: (3,9), (1,7), (3,4) becomes (1,7), (3,4), (3,9).
    std::sort(stays.begin(), stays.end(), [](const PairKey& x, const PairKey& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    for (auto& k : stays) pending.push_back({EventKind::TRIGGER_STAY, k.a, k.b, {}, {}});
    // Delivery waits until the loops over bodies and pairs are done, so handlers that change those
    // containers cannot invalidate an iterator.
    Deliver();

    // Casts made since the previous step, handlers' casts included, become the last set. The
    // clears are needed because a moved-from vector has unspecified contents.
    lastRays = std::move(castRays);
    lastBoxes = std::move(castBoxes);
    castRays.clear();
    castBoxes.clear();
}

// ---- the engine module ----------------------------------------------------------------

namespace {

// A world that already has a PhysicsWorld keeps it, with its settings and its recording flag
// untouched.
ModuleRegistration physicsModule("physics", 10, [](World& w, const LaunchOptions&) {
    // Casts are kept for the debug overlay only, which turns recording on when shown.
    if (!w.GetSystem<PhysicsWorld>()) w.AddSystem<PhysicsWorld>(w)->SetRecordCasts(false);
});

// The static object below registers the summary during static initialisation; a world without
// physics gets no "physics" entry.
struct PhysicsSummary {
    PhysicsSummary() {
        EngineModules::AddSummary("physics", [](World& w, Json& summary) {
            if (auto* p = PhysicsWorld::Of(&w)) summary["physics"] = {{"steps", p->StepCount()}, {"bodies", p->BodyCount()}};
        });
    }
} physicsSummary;

}  // namespace

}  // namespace fl
