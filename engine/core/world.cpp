#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

namespace fl {
namespace {
// Worlds nest: each remembers the one before it in previousCurrent and puts it back when
// destroyed.
World* current = nullptr;

// Components of the tree under `e` that are active in the hierarchy, depth first.
void CollectActive(Entity* e, std::vector<Component*>& out) {
    // An inactive entity cuts off its whole subtree. Parents above `e` are not looked at, so the
    // caller has to check them.
    if (!e->ActiveSelf() || e->IsDestroyed()) return;
    for (auto& c : e->Components()) out.push_back(c.get());
    for (Entity* ch : e->Children()) CollectActive(ch, out);
}

// Ignores active flags, so that teardown also reaches components under inactive entities.
void CollectAll(Entity* e, std::vector<Component*>& out) {
    for (auto& c : e->Components()) out.push_back(c.get());
    for (Entity* ch : e->Children()) CollectAll(ch, out);
}

void CollectEntities(Entity* e, std::vector<Entity*>& out) {
    out.push_back(e);
    for (Entity* ch : e->Children()) CollectEntities(ch, out);
}
}  // namespace

World::World() {
    previousCurrent = current;
    current = this;
    // The clock is shared by all worlds, so constructing one starts time again from zero with
    // default scales and steps.
    Time::Internal() = Time::Clock{};
    scenes = std::make_unique<SceneManager>(*this);
}

World::~World() {
    for (Entity* r : Roots()) DestroyNow(r);
    FreeDestroyed();
    systemLookups.clear();
    systems.clear();
    current = previousCurrent == this ? nullptr : previousCurrent;
}

World* World::Current() { return current; }

Entity* World::CreateEntity(const std::string& name, Entity* parent) {
    auto e = std::make_unique<Entity>(this, name);
    Entity* raw = e.get();
    raw->serial = nextSerial++;
    tagIndex[raw->tag].push_back(raw);  // the newest entity goes last, as in `entities`
    entities.push_back(std::move(e));
    if (parent) {
        raw->parent = parent;
        parent->children.push_back(raw);
    }
    return raw;
}

Entity* World::Instantiate(const Template& t, Vec3 position, Vec3 euler, Entity* parent) {
    Entity* root = nullptr;
    // While suspended, OnComponentAdded still registers components but runs no hooks, so OnCreate
    // sees the finished tree at its final position.
    SuspendHooks();
    try {
        root = t.Build(*this, parent);
    } catch (const LoadError& err) {
        ResumeHooks();
        Log::Error(err.what());
        return nullptr;
    }
    ResumeHooks();
    // The template's own scale is taken before placing the root and written back afterwards, so
    // placement cannot change it.
    Vec3 scale = root->LocalScale();
    root->SetPosition(position);
    root->SetEuler(euler);
    root->localScale = scale;
    root->MarkWorldDirty();
    // The suspend count nests. If it is still above zero here, an outer build is in progress and
    // activation is left to whoever suspended the hooks.
    if (!HooksSuspended()) CreateAndEnableTree(root);
    return root;
}

Entity* World::Instantiate(const std::string& templateName, Vec3 position, Vec3 euler, Entity* parent) {
    std::shared_ptr<Template> t;
    try {
        t = AssetLoader<Template>::Load(templateName);
    } catch (const LoadError& err) {
        Log::Error(err.what());
        return nullptr;
    }
    return Instantiate(*t, position, euler, parent);
}

void World::Destroy(Entity* e) {
    if (!e || e->destroyed || e->destroyPending) return;
    // Keeps a second Destroy in the same frame from queueing the entity again. Until FlushDestroys
    // runs, the entity keeps its components and its place in the tree.
    e->destroyPending = true;
    destroyQueue.push_back(e);
}

void World::DestroyImmediate(Entity* e) {
    if (!e || e->destroyed) return;
    // Hooks run at once, but the memory stays until FreeDestroyed, so a component may destroy its
    // own entity from inside a hook.
    DestroyNow(e);
}

void World::KeepOnLoad(Entity* e) {
    // Set on the root because DestroyAllExceptKept checks the flag on roots only.
    if (e) e->Root()->keepOnLoad = true;
}

void World::DestroyNow(Entity* e) {
    if (e->destroyed) return;
    if (e->ActiveInHierarchy()) DisableTree(e);
    // The tree goes straight into the free queue: tearing down a huge (or half-built) tree
    // needs one list of its entities, not two.
    const size_t first = freeQueue.size();
    CollectEntities(e, freeQueue);
    std::vector<Component*> comps;
    CollectAll(e, comps);
    for (Component* c : comps) routines.StopAll(c);
    for (Component* c : comps) {
        if (c->destroyed) continue;
        c->destroyed = true;
        if (c->created) c->OnDestroy();
    }
    for (size_t i = first; i < freeQueue.size(); ++i) {
        Entity* x = freeQueue[i];
        x->destroyed = true;
        x->ForgetLookups();
        for (auto& s : systems) s->EntityDestroyed(x);
    }
    if (e->parent) {
        auto& sib = e->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), e), sib.end());
        e->parent = nullptr;
        e->MarkWorldDirty();
    }
    componentsDirty = true;
}

void World::FreeDestroyed() {
    if (componentsDirty) {
        ++structureVersion;  // memory of destroyed components goes below
        auto gone = [](Component* c) { return c->destroyed; };
        for (HookList* h : {&physicsHooks, &updateHooks, &endOfFrameHooks})
            h->members.erase(std::remove_if(h->members.begin(), h->members.end(), gone), h->members.end());
        startQueue.erase(std::remove_if(startQueue.begin(), startQueue.end(), [](Component* c) { return c->destroyed; }),
                         startQueue.end());
        componentsDirty = false;
        // Components removed on their own (DestroyComponent) are freed here too.
        for (Entity* e : stripped) {
            if (e->destroyed) continue;  // freed whole below
            auto& cs = e->components;
            cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::unique_ptr<Component>& c) { return c->destroyed; }),
                     cs.end());
        }
        stripped.clear();
    }
    if (freeQueue.empty()) return;
    ++structureVersion;
    std::sort(freeQueue.begin(), freeQueue.end());
    for (Entity* e : freeQueue) {
        auto& list = tagIndex[e->tag];
        list.erase(std::find(list.begin(), list.end(), e));
    }
    entities.erase(std::remove_if(entities.begin(), entities.end(),
                                  [&](const std::unique_ptr<Entity>& x) {
                                      return std::binary_search(freeQueue.begin(), freeQueue.end(), x.get());
                                  }),
                   entities.end());
    freeQueue.clear();
}

void World::FlushDestroys() {
    // Goes by index and reads the size each time: an OnDestroy hook may call Destroy, and what it
    // adds is handled in this same pass. Entries already destroyed directly are skipped by
    // DestroyNow.
    for (size_t i = 0; i < destroyQueue.size(); ++i) DestroyNow(destroyQueue[i]);
    destroyQueue.clear();
    FreeDestroyed();
}

void World::DestroyAllExceptKept() {
    for (Entity* r : Roots())
        if (!r->keepOnLoad) DestroyNow(r);
    // Must come before FreeDestroyed, or the queue would keep pointers to freed entities. Kept
    // entities waiting for destruction stay queued.
    destroyQueue.erase(std::remove_if(destroyQueue.begin(), destroyQueue.end(), [](Entity* e) { return e->destroyed; }),
                       destroyQueue.end());
    FreeDestroyed();
}

void World::Retag(Entity* e, const std::string& old) {
    auto& from = tagIndex[old];
    from.erase(std::find(from.begin(), from.end(), e));
    auto& to = tagIndex[e->tag];
    to.insert(std::upper_bound(to.begin(), to.end(), e->serial, [](uint64_t s, const Entity* x) { return s < x->serial; }),
              e);
}

Entity* World::FindWithTag(const std::string& tag, bool includeInactive) const {
    auto it = tagIndex.find(tag);
    if (it == tagIndex.end()) return nullptr;
    for (Entity* e : it->second)
        if (!e->IsDestroyed() && (includeInactive || e->ActiveInHierarchy())) return e;
    return nullptr;
}

std::vector<Entity*> World::FindAllWithTag(const std::string& tag, bool includeInactive) const {
    std::vector<Entity*> out;
    auto it = tagIndex.find(tag);
    if (it == tagIndex.end()) return out;
    for (Entity* e : it->second)
        if (!e->IsDestroyed() && (includeInactive || e->ActiveInHierarchy())) out.push_back(e);
    return out;
}

Entity* World::FindByName(const std::string& name, bool includeInactive) const {
    for (auto& e : entities)
        if (!e->IsDestroyed() && e->name == name && (includeInactive || e->ActiveInHierarchy())) return e.get();
    return nullptr;
}

std::vector<Entity*> World::Entities(bool includeInactive) const {
    std::vector<Entity*> out;
    for (auto& e : entities)
        if (!e->IsDestroyed() && (includeInactive || e->ActiveInHierarchy())) out.push_back(e.get());
    return out;
}

// Returns a copy, so callers can destroy or create entities while walking it.
std::vector<Entity*> World::Roots() const {
    std::vector<Entity*> out;
    for (auto& e : entities)
        if (!e->destroyed && !e->parent) out.push_back(e.get());
    return out;
}

int World::EntityCount() const {
    return static_cast<int>(std::count_if(entities.begin(), entities.end(), [](auto& e) { return !e->IsDestroyed(); }));
}

// ---- lifecycle ---------------------------------------------------------------------------

void World::Create(Component* c) {
    if (c->created || c->destroyed) return;
    // Set before the call, so OnCreate runs at most once even if the hook leads back here.
    c->created = true;
    c->OnCreate();
}

void World::Enable(Component* c) {
    if (c->enabledCalled || !c->enabled || c->destroyed || !c->entity->ActiveInHierarchy()) return;
    c->enabledCalled = true;
    c->OnEnable();
    if (c->started) {
        Wake(c);
    } else if (!c->startPending) {
        c->startPending = true;
        startQueue.push_back(c);
    }
}

void World::CreateAndEnableTree(Entity* root) {
    std::vector<Component*> comps;
    CollectActive(root, comps);
    // Parents above must be active too.
    if (!root->ActiveInHierarchy()) return;
    // Two passes: every component collected from the tree has had OnCreate before the first
    // OnEnable runs, so OnEnable can use the others.
    for (Component* c : comps) Create(c);
    for (Component* c : comps) Enable(c);
}

void World::DisableTree(Entity* e) {
    std::vector<Component*> comps;
    CollectAll(e, comps);
    for (Component* c : comps) {
        // Goes by whether OnEnable was called, not by the current active flags, so components that
        // were never enabled get no OnDisable.
        if (c->enabledCalled) {
            c->enabledCalled = false;
            c->OnDisable();
        }
    }
    // Deactivating an entity stops the routines of everything under it.
    for (Component* c : comps) routines.StopAll(c);
}

void World::OnEntityActivated(Entity* e) {
    if (HooksSuspended()) return;
    CreateAndEnableTree(e);
}

void World::OnEntityDeactivated(Entity* e) {
    if (HooksSuspended()) return;
    DisableTree(e);
}

void World::OnComponentAdded(Component* c) {
    c->order = nextOrder++;
    if (auto it = emptyHooks.find(&typeid(*c)); it != emptyHooks.end()) c->noHooks = it->second;
    ++structureVersion;
    if (HooksSuspended() || !c->entity->ActiveInHierarchy()) return;
    Create(c);
    Enable(c);
}

void World::OnComponentEnabledChanged(Component* c) {
    if (HooksSuspended() || c->destroyed || !c->entity->ActiveInHierarchy()) return;
    if (c->enabled) {
        Create(c);
        Enable(c);
    } else if (c->enabledCalled) {
        // Unlike DisableTree, disabling a single component does not stop its routines here.
        c->enabledCalled = false;
        c->OnDisable();
    }
}

void World::RunStarts() {
    if (startQueue.empty()) return;
    for (size_t i = 0; i < startQueue.size(); ++i) {
        Component* c = startQueue[i];
        c->startPending = false;
        // One disabled before its first frame starts when it is enabled again.
        if (c->destroyed || c->started || !c->IsActiveAndEnabled()) continue;
        c->started = true;
        c->OnStart();
        Wake(c);
    }
    startQueue.clear();
}

// ---- the frame ------------------------------------------------------------------------------

void World::Wake(Component* c) {
    if (!c->started || !c->enabledCalled || c->destroyed) return;
    for (HookList* h : {&physicsHooks, &updateHooks, &endOfFrameHooks})
        if (!((c->noHooks | c->inHooks) & h->bit)) Join(*h, c);
}

// In creation order, as if the component had been in the list all along: one placed before
// the member being called waits for the next pass, one placed after it is reached in this one.
void World::Join(HookList& list, Component* c) {
    auto& m = list.members;
    c->inHooks |= list.bit;
    if (m.empty() || m.back()->order < c->order) {
        m.push_back(c);
        return;
    }
    auto at = std::upper_bound(m.begin(), m.end(), c->order, [](uint64_t o, const Component* x) { return o < x->order; });
    if (list.cursor != kNotRunning && static_cast<size_t>(at - m.begin()) <= list.cursor) ++list.cursor;
    m.insert(at, c);
}

// Calls `call` on every member still started and enabled (the loop reads the size each time:
// members that join meanwhile are visited). It reads only the list and the component itself:
// `enabledCalled` is set exactly while the component is enabled and active in the hierarchy,
// so no entity or parent is looked at. Sleepers and base hooks leave after the pass.
template <class Call>
void World::RunHooks(HookList& list, Call call) {
    auto& m = list.members;
    const unsigned char bit = list.bit;
    bool leaving = false;
    for (list.cursor = 0; list.cursor < m.size(); ++list.cursor) {
        Component* c = m[list.cursor];
        if (c->started && c->enabledCalled) {
            call(c);
            leaving |= (c->noHooks & bit) != 0;
        } else {
            leaving = true;
        }
    }
    list.cursor = kNotRunning;
    if (!leaving) return;
    m.erase(std::remove_if(m.begin(), m.end(),
                           [&](Component* c) {
                               if (c->started && c->enabledCalled && !(c->noHooks & bit)) return false;
                               c->inHooks &= ~bit;
                               if (c->noHooks & bit) emptyHooks[&typeid(*c)] |= bit;
                               return true;
                           }),
            m.end());
}

void World::RunPhysicsStep() {
    Time::Clock& clock = Time::Internal();
    // Components created by an earlier step get OnStart before their first OnPhysicsStep.
    RunStarts();
    clock.inPhysics = true;
    // Hooks see the time at the end of the step: with physics time 1.00 and a step of 0.02,
    // GameTime gives 1.02.
    clock.gameTime = clock.physicsTime + clock.fixedDelta;
    RunHooks(physicsHooks, [](Component* c) { c->OnPhysicsStep(); });
    for (auto& s : systems) s->PhysicsStep(clock.fixedDelta);
    routines.ResumeWaiting(WaitKind::PHYSICS_STEP);
    clock.physicsTime += clock.fixedDelta;
    clock.inPhysics = false;
}

void World::PhysicsSteps(int count) {
    for (int i = 0; i < count; ++i) RunPhysicsStep();
    Time::Internal().gameTime = Time::Internal().physicsTime;
}

void World::Frame(float frameSeconds) {
    Time::Clock& clock = Time::Internal();
    if (frameSeconds < 0) frameSeconds = 0;
    clock.frameCount++;
    // Real time takes the whole frame, before the cut below: at default settings a 0.5 s stall
    // adds 0.5 here but only 1/3 s to game time.
    clock.realTime += frameSeconds;
    clock.unscaledDelta = frameSeconds;
    // A long stall is cut so the game does not leap.
    float dt = std::min(frameSeconds, clock.maximumDelta);
    float scaled = dt * clock.timeScale * clock.gameSpeed;
    clock.frameDelta = scaled;

    // 1. input
    for (auto& s : systems) s->Input();

    // 2. fixed physics steps due by the end of this frame's game time, at most enough for
    //    the longest frame honoured and one more (so the first one always runs and the cap
    //    is only worked out when a frame has more than one)
    double target = clock.gameTime + scaled;
    // With physics time 1.00, a step of 0.02 and a target of 1.03, one step runs to 1.02 and the
    // remaining 0.01 carries over to the next frame. The small tolerance keeps rounding from
    // delaying a step that is due.
    for (int steps = 0; clock.physicsTime + clock.fixedDelta <= target + 1e-6; ++steps) {
        // With the defaults, 1/3 over 0.02 rounds up to 17, so at most 18 steps run. Steps still
        // due are left for later frames.
        if (steps > 0 && steps > static_cast<int>(std::ceil(clock.maximumDelta / clock.fixedDelta))) break;
        RunPhysicsStep();
    }
    // The steps moved game time to their own times, so the frame's time is put back for the
    // per-frame hooks.
    clock.gameTime = target;

    // 3. first activation, then per-frame work
    RunStarts();
    RunHooks(updateHooks, [](Component* c) { c->OnUpdate(); });

    // 4. routines waiting for a frame or for seconds
    routines.ResumeTimed();

    // 5. animators
    for (auto& s : systems) s->Animate(scaled);

    // 6. end-of-frame work
    RunHooks(endOfFrameHooks, [](Component* c) { c->OnEndOfFrame(); });

    // 7. render, then routines waiting for the end of the frame
    for (auto& s : systems) s->Render();
    routines.ResumeWaiting(WaitKind::END_OF_FRAME);

    // 8. deferred destroys, then a requested scene load
    if (!destroyQueue.empty() || !freeQueue.empty() || componentsDirty) FlushDestroys();
    // Done outside all hook loops, because DestroyAllExceptKept frees components that those loops
    // would still point to.
    if (scenes->LoadPending()) scenes->PerformPendingLoad();
    for (auto& s : systems) s->AfterFrame();
}

}  // namespace fl
