// World: owns the entities of the loaded scene and the kept ones, and runs the frame.
//
// One frame (World::Frame):
//   1. systems read input; action callbacks run
//   2. fixed physics steps: OnPhysicsStep of components, the physics system's step and its
//      contact callbacks, then routines waiting for the next physics step
//   3. first activation (OnStart) of new components, then OnUpdate
//   4. routines waiting for a frame or for seconds
//   5. animators advance (systems' Animate)
//   6. OnEndOfFrame
//   7. render; routines waiting for the end of the frame
//   8. deferred destroys; a requested scene load
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

namespace fl {

class Template;
class SceneManager;

// An engine module that takes part in the frame (physics, input, animation, render, audio).
class System {
public:
    virtual ~System() = default;
    virtual void Input() {}                  // phase 1
    virtual void PhysicsStep(float /*dt*/) {}  // phase 2, after components' OnPhysicsStep
    virtual void Animate(float /*dt*/) {}      // phase 5
    virtual void Render() {}                 // phase 7
    virtual void AfterFrame() {}             // after deferred destroys
    virtual void EntityDestroyed(Entity* /*e*/) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the frame loop is running (the latest one constructed, until destroyed).
    static World* Current();

    // Entities.
    Entity* CreateEntity(const std::string& name = "Entity", Entity* parent = nullptr);
    Entity* Instantiate(const Template& t, Vec3 position = {}, Vec3 euler = {}, Entity* parent = nullptr);
    // By template name (content/templates/NAME.json); null and an error logged when missing.
    Entity* Instantiate(const std::string& templateName, Vec3 position = {}, Vec3 euler = {},
                        Entity* parent = nullptr);
    void Destroy(Entity* e);        // deferred to the end of the frame; children go too
    void DestroyImmediate(Entity* e);
    void KeepOnLoad(Entity* e);     // the entity's root survives scene loads

    // Queries. Inactive entities are skipped unless includeInactive.
    Entity* FindWithTag(const std::string& tag, bool includeInactive = false) const;
    std::vector<Entity*> FindAllWithTag(const std::string& tag, bool includeInactive = false) const;
    Entity* FindByName(const std::string& name, bool includeInactive = false) const;
    // Both in entity order, then component order; answered from a list per type that is
    // kept until a component is added or memory is freed (no casts while nothing changes).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : OfType<T>())
            if (Findable(c, includeInactive)) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : OfType<T>())
            if (Findable(c, includeInactive)) out.push_back(static_cast<T*>(c));
        return out;
    }
    std::vector<Entity*> Entities(bool includeInactive = true) const;
    std::vector<Entity*> Roots() const;
    int EntityCount() const;

    // Systems: engine modules plugged into the frame, in the order added.
    template <class T, class... A>
    T* AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = s.get();
        systems.push_back(std::move(s));
        systemLookups.clear();
        return raw;
    }
    // Asked many times a frame (every sound asks for the audio system): each type's answer
    // is kept until a system is added.
    template <class T>
    T* GetSystem() const {
        auto [it, added] = systemLookups.try_emplace(&typeKey<T>, nullptr);
        if (added)
            for (auto& s : systems)
                if (auto* t = dynamic_cast<T*>(s.get())) {
                    it->second = t;
                    break;
                }
        return static_cast<T*>(it->second);
    }

    // Runs one frame of `frameSeconds` real time.
    void Frame(float frameSeconds);
    // Runs only the fixed physics steps due (used by tests that drive physics directly).
    void PhysicsSteps(int count);

    // Services: a component makes itself known to its world under a type (a menu when it is
    // created) and withdraws when it goes; callers ask each time they need it and get null
    // once it is gone, instead of scanning the scene or keeping a pointer across frames.
    template <class T>
    void Provide(T* service) {
        if (service) services[std::type_index(typeid(T))] = service;
    }
    // Only the provider that is registered withdraws: a second, self-destroying one must
    // not take the first one's place away.
    template <class T>
    void Withdraw(T* service) {
        auto it = services.find(std::type_index(typeid(T)));
        if (it != services.end() && it->second == service) services.erase(it);
    }
    template <class T>
    T* Service() const {
        auto it = services.find(std::type_index(typeid(T)));
        return it == services.end() ? nullptr : static_cast<T*>(it->second);
    }

    RoutineScheduler& Routines() { return routines; }
    SceneManager& Scenes() { return *scenes; }

    // Internal hooks for Entity.
    void OnEntityActivated(Entity* e);
    void OnEntityDeactivated(Entity* e);
    void OnComponentAdded(Component* c);
    void OnComponentEnabledChanged(Component* c);
    void DestroyAllExceptKept();  // used by the scene manager

private:
    friend class Entity;
    // Every component of type T not destroyed when the list was made, in find order.
    template <class T>
    const std::vector<Component*>& OfType() const {
        TypeList& list = typeLists[&typeKey<T>];
        if (list.version != structureVersion) {
            list.version = structureVersion;
            list.found.clear();
            for (auto& e : entities) {
                if (e->IsDestroyed()) continue;
                for (auto& owned : e->Components()) {
                    Component* c = owned.get();
                    if (c->destroyed) continue;
                    auto [known, added] = list.isT.try_emplace(&typeid(*c), false);
                    if (added) known->second = dynamic_cast<T*>(c) != nullptr;
                    if (known->second) list.found.push_back(c);
                }
            }
        }
        return list.found;
    }
    static bool Findable(const Component* c, bool includeInactive) {
        const Entity* e = c->entity;
        return !c->destroyed && !e->IsDestroyed() && (includeInactive || e->ActiveInHierarchy());
    }
    template <class T>
    static inline const char typeKey = 0;
    struct TypeList {
        uint64_t version = 0;  // of the structure it was made from
        std::vector<Component*> found;
        // Whether each concrete type met is a T: one cast per type, not one per component
        // each time the list is made again.
        std::unordered_map<const std::type_info*, bool> isT;
    };
    mutable std::unordered_map<const void*, TypeList> typeLists;
    uint64_t structureVersion = 1;  // moves on when a component is added or memory freed

    void RunStarts();
    void RunPhysicsStep();
    void FlushDestroys();
    void DestroyNow(Entity* e);
    void FreeDestroyed();
    void Create(Component* c);
    void Enable(Component* c);
    void CreateAndEnableTree(Entity* root);
    void DisableTree(Entity* e);

    std::vector<std::unique_ptr<Entity>> entities;
    // Every entity not yet freed, by tag, in creation order (the order of `entities`), so a
    // tag lookup reads the few entities with that tag rather than the whole scene.
    std::unordered_map<std::string, std::vector<Entity*>> tagIndex;
    uint64_t nextSerial = 0;
    void Retag(Entity* e, const std::string& old);
    // Entities that lost a component of their own (DestroyComponent) since the last free:
    // only theirs need erasing, the others go whole.
    std::vector<Entity*> stripped;
    // The components each frame hook is called on, in creation order: those started and
    // enabled in an active tree whose type may have the hook. A component joins when it
    // starts or is enabled again after its start, and leaves after the next pass once it
    // sleeps (disabled, deactivated, destroyed) or its type's hook turns out to be the base
    // one. Inactive menus and pages, and types without the hook, cost a pass nothing.
    struct HookList {
        std::vector<Component*> members;
        unsigned char bit;
        size_t cursor = kNotRunning;  // the member being called while a pass runs
    };
    static constexpr size_t kNotRunning = static_cast<size_t>(-1);
    HookList physicsHooks{{}, Component::kNoPhysicsStep};
    HookList updateHooks{{}, Component::kNoUpdate};
    HookList endOfFrameHooks{{}, Component::kNoEndOfFrame};
    template <class Call>
    void RunHooks(HookList& list, Call call);
    void Wake(Component* c);  // into the hook lists, if started and enabled
    void Join(HookList& list, Component* c);
    // The hooks found to be the base ones, by concrete type: a new component of a type
    // met before never joins those lists.
    std::unordered_map<const std::type_info*, unsigned char> emptyHooks;
    uint64_t nextOrder = 0;
    std::vector<Component*> startQueue;
    std::vector<Entity*> destroyQueue;
    std::vector<std::unique_ptr<System>> systems;
    mutable std::unordered_map<const void*, void*> systemLookups;  // GetSystem's answers by type
    std::unordered_map<std::type_index, void*> services;
    RoutineScheduler routines;
    std::unique_ptr<SceneManager> scenes;
    std::vector<Entity*> freeQueue;  // destroyed, hooks done, memory freed at the end of the frame
    World* previousCurrent = nullptr;
    bool componentsDirty = false;
    int suspendHooks = 0;  // > 0 while a template is being built

public:
    // Template building: hooks wait until the whole tree exists.
    void SuspendHooks() { ++suspendHooks; }
    void ResumeHooks() { --suspendHooks; }
    bool HooksSuspended() const { return suspendHooks > 0; }
    void CreateAndEnable(Entity* root) { CreateAndEnableTree(root); }
};

}  // namespace fl
