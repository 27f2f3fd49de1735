// Component: the unit of game behaviour attached to an entity.
//
// Lifecycle hooks, in the order the frame loop calls them:
//   OnCreate      once, when the entity is first active (all of a new tree before any OnEnable)
//   OnEnable      each time it becomes enabled and active in the hierarchy
//   OnStart       once, before its first frame (or physics step) after enabling
//   OnPhysicsStep every fixed physics step
//   OnUpdate      every frame
//   OnEndOfFrame  every frame, after animators
//   OnDisable     when disabled, deactivated or destroyed
//   OnDestroy     when destroyed (end of frame)
// Contact hooks reach disabled components too; code that must not react checks Enabled().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/routine.h"

namespace fl {

class Entity;
class World;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Components come from a pool: those made together lie together, as the frame's hook
    // passes visit them.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Entity* GetEntity() const { return entity; }
    World* GetWorld() const;
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed; }
    // Registered type name ("UnitJump"), or "" for unregistered test components.
    const std::string& TypeName() const;

    // Frame routines owned by this component.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId& id);  // clears id
    void StopAllRoutines();

    // Contact hooks (delivered by the physics layer after each step).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionBegin(const Collision& /*collision*/) {}
    virtual void OnCollisionEnd(const Collision& /*collision*/) {}

    // Called when this entity's or an ancestor's transform is written (for bodies).
    virtual void OnTransformChanged() {}
    bool ListensToTransform() const { return listensToTransform; }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The base versions note that the type has no such hook: the frame stops calling it.
    virtual void OnPhysicsStep() { noHooks |= kNoPhysicsStep; }
    virtual void OnUpdate() { noHooks |= kNoUpdate; }
    virtual void OnEndOfFrame() { noHooks |= kNoEndOfFrame; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    void SetListensToTransform(bool v) { listensToTransform = v; }

private:
    friend class Entity;
    friend class World;
    Entity* entity = nullptr;
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran and OnDisable has not
    bool destroyed = false;
    bool listensToTransform = false;
    bool startPending = false;
    enum : unsigned char { kNoPhysicsStep = 1, kNoUpdate = 2, kNoEndOfFrame = 4 };
    unsigned char noHooks = 0;  // frame hooks found to be the empty base ones (for its type)
    unsigned char inHooks = 0;  // the frame's hook lists it is in (same bits)
    uint64_t order = 0;         // creation order in its world: the order hooks are called in
};

}  // namespace fl
