// Entity: a named node of the scene graph with a transform and components.
//
// The transform is 2D with depth: position x/y/z, rotation as Euler degrees and a scale.
// A half turn about the vertical axis (rotation y = 180) mirrors x for children, collider
// offsets and sprites; only rotation z turns things in the plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace fl {

class World;
class Entity;

// A reference that turns null when its entity is freed (after a destroy at the end of a
// frame), for components that hold on to other entities across frames.
class EntityRef {
public:
    EntityRef() = default;
    EntityRef(Entity* e);  // NOLINT: converting on purpose
    Entity* Get() const { return slot ? *slot : nullptr; }
    Entity* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Entity* e) const { return Get() == e; }

private:
    std::shared_ptr<Entity*> slot;
};

// 2D affine map: world = m * local + t.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1;  // column-major 2x2: [a c; b d]
    Vec2 t;
    float z = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;
    Affine2 Inverse() const;
    float Determinant() const { return a * d - b * c; }
};

class Entity {
public:
    explicit Entity(World* world, std::string name = "Entity");
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    // Entities come from a pool of their own, like components.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    World* GetWorld() const { return world; }

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    int Layer() const { return layer; }
    void SetLayer(int value);
    // Layer changes so far, in any world: the physics re-files colliders' queries after one.
    static uint64_t LayerChanges() { return layerChanges; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);
    // Destroyed entities are gone; a pending destroy (Destroy during this frame) leaves the
    // entity working and findable until the frame ends.
    bool IsDestroyed() const { return destroyed; }
    bool DestroyPending() const { return destroyPending; }

    // Hierarchy.
    Entity* Parent() const { return parent; }
    void SetParent(Entity* newParent, bool keepWorldPosition = true);
    const std::vector<Entity*>& Children() const { return children; }
    // Child by path of names ("Visual/Sprite"); null when missing. Inactive children included.
    Entity* FindChild(const std::string& path) const;
    bool IsDescendantOf(const Entity* other) const;
    Entity* Root();

    // Transform, local to the parent.
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p);
    Vec3 LocalEuler() const { return localEuler; }
    void SetLocalEuler(Vec3 e);
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s);

    // Transform in the world.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Vec3 Euler() const;           // y is 0 or 180 (mirrored), z is the in-plane angle
    void SetEuler(Vec3 e);
    Vec3 LossyScale() const;      // product of scales up the chain
    bool Mirrored() const;        // odd number of half turns about y up the chain
    float RotationZ() const;      // in-plane angle in degrees
    Affine2 WorldMatrix() const;
    Affine2 LocalMatrix() const;
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 worldPoint) const { return WorldMatrix().Inverse().Apply(worldPoint); }
    Vec2 Right() const;  // world direction of the local x axis (mirroring included)

    // Written by the physics layer after a step: no transform notification.
    void SetPoseFromPhysics(Vec2 worldPosition, float worldRotationZ);

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(const std::string& typeName);  // through the registry; null if unknown
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // The first live component of type T. Answers are remembered per type until the
    // entity's components change, so per-step lookups cost no casts.
    template <class T>
    T* GetComponent() const {
        const void* key = &lookupKey<T>;
        for (const Lookup& l : lookups)
            if (l.key == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components)
            if (!c->destroyed)
                if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups.push_back({key, found});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (!c->destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This entity first, then descendants depth first; active ones unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Entity* ch : children) {
            if (!includeInactive && !ch->activeSelf) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This entity, then its parent upwards.
    template <class T>
    T* GetComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent)
            if (auto* t = e->GetComponent<T>()) return t;
        return nullptr;
    }

    // Removal of one component (deferred to the end of the frame, like entities).
    void DestroyComponent(Component* c);

    const std::shared_ptr<Entity*>& Slot() const { return slot; }

    // Entity kept across scene loads (set on roots).
    bool KeptOnLoad() const { return keepOnLoad; }

private:
    friend class World;
    void Attach(std::unique_ptr<Component> c);
    void NotifyTransformChanged();
    void NotifyTransformListeners();
    // The world matrix of this entity and everything under it must be computed again.
    void MarkWorldDirty();
    void ForgetLookups() { lookups.clear(); }

    static inline uint64_t layerChanges = 0;  // SetLayer calls that changed a layer
    // One address per component type, the key of the lookup cache.
    template <class T>
    static inline const char lookupKey = 0;
    struct Lookup {
        const void* key;
        void* found;  // T* of the key's type, or null
    };
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Entity* ch : children) {
            if (!includeInactive && !ch->activeSelf) continue;
            ch->CollectInChildren<T>(out, includeInactive);
        }
    }

    World* world;
    uint64_t serial = 0;  // creation order in its world, the order of its tag list
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool destroyed = false;
    bool destroyPending = false;
    bool keepOnLoad = false;
    Entity* parent = nullptr;
    std::vector<Entity*> children;
    Vec3 localPosition;
    Vec3 localEuler;
    Vec3 localScale{1, 1, 1};
    std::vector<std::unique_ptr<Component>> components;
    mutable std::vector<Lookup> lookups;
    // Cached world matrix; a dirty entity has dirty descendants too.
    mutable Affine2 worldMatrix;
    mutable bool worldDirty = true;
    std::shared_ptr<Entity*> slot = std::make_shared<Entity*>(this);
};

inline EntityRef::EntityRef(Entity* e) : slot(e ? e->Slot() : nullptr) {}

}  // namespace fl
