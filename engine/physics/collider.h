// Collider: the base of every shape the physics sees (box colliders, tilemap shape sets).
//
// A collider belongs to the nearest Body on its entity or above it; with no Body above
// it gets a static body of its own. Its layer is its entity's layer. Disabling the
// component (or deactivating the entity) removes it from the simulation and the queries,
// and ends its contacts with an exit / end.
//
// Contacts are delivered after each physics step to every component of the collider's
// entity and of its body's entity, disabled components included:
//   OnTriggerEnter / OnTriggerStay (each later step while overlapping) / OnTriggerExit
//   OnCollisionBegin / OnCollisionEnd
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_material.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace fl {

class Body;
class PhysicsWorld;

struct ContactPoint {
    Vec2 point;
    Vec2 normal;         // from the other collider towards the receiving one
    float separation = 0;  // negative when penetrating
};

// What OnCollisionBegin / OnCollisionEnd receive. Seen from the receiver: `collider` is
// the other side, `otherCollider` the receiver's own collider (as in the usual engines).
struct Collision {
    Collider* collider = nullptr;       // the other collider
    Collider* otherCollider = nullptr;  // the receiving side's collider
    Entity* entity = nullptr;           // the other collider's body entity (or its own)
    Body* body = nullptr;               // the other side's Body component, null when none
    Vec2 relativeVelocity;              // other minus own, at the time of the event
    std::vector<ContactPoint> contacts; // empty for the end of a contact
    // Normal of the first contact point (zero when none): points towards the receiver.
    Vec2 Normal() const { return contacts.empty() ? Vec2{} : contacts.front().normal; }
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    bool OneWay() const { return oneWay; }  // one-way platform: solid from above only
    void SetOneWay(bool value) { oneWay = value; }
    // Own material, else the body's, else the defaults.
    const PhysicsMaterialRef& Material() const { return material; }
    void SetMaterial(PhysicsMaterialRef value);

    // World box of the shape without the edge radius (axis aligned).
    virtual Box Bounds() const = 0;
    // Rounded corner radius added around the shape (0 for sharp shapes).
    virtual float EdgeRadius() const { return 0.0f; }

    // The Body this collider belongs to (nearest above), null when it has none.
    Body* AttachedBody() const;
    // The entity that queries and contacts report: the body's entity, or the collider's.
    Entity* BodyEntity() const;
    // Is it in the simulation (enabled, active, and its body too)?
    bool Simulated() const { return !fixtures.empty(); }

    // Unique for the lifetime of the process; used to recognise colliders after they die.
    uint64_t Id() const { return id; }
    const std::vector<b2Fixture*>& Fixtures() const { return fixtures; }

    // Shapes in the collider's entity space are built again (size, offset, cells changed).
    void MarkShapeDirty();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

    // Appends the shapes, in the collider entity's local space turned into the body's
    // space by `toBody` (which carries the entity's scale and mirror).
    virtual void BuildShapes(const Affine2& toBody, std::vector<std::unique_ptr<b2Shape>>& out) const = 0;
    // True when the point (world) lies inside a closed outline of this collider that the
    // fixtures alone cannot tell (solid regions drawn as chain loops).
    virtual bool ContainsPointExtra(Vec2 /*worldPoint*/) const { return false; }
    virtual bool HasOutlines() const { return false; }

    bool isTrigger = false;
    bool oneWay = false;
    PhysicsMaterialRef material;

private:
    friend class PhysicsWorld;
    // Own material, else `body`'s, else the defaults.
    const PhysicsMaterial& EffectiveMaterial(const Body* body) const;

    PhysicsWorld* physics = nullptr;  // set while registered
    uint64_t id = 0;
    int registryIndex = -1;
    std::vector<b2Fixture*> fixtures;
    b2Body* attachedTo = nullptr;
    b2Body* ownStatic = nullptr;   // the body of a collider with no Body above it
    Affine2 builtToBody;           // transform the fixtures were built with
    int builtLayer = -1;
    bool shapeDirty = true;
    bool queuedDirty = false;
    int outlineProxy = -1;  // in the physics' index of solid outlines (static ones)
    std::vector<int> queryProxies;  // one per fixture child, in the physics' query index
    int queryTree = -1;             // which of its trees (static or moving bodies)
    bool queryStale = false;        // moved by a step; filed again before a query looks there
    Vec2 staleMoved;                // how far the last step moved it
    bool outlineMoves = false;  // on a moving body: checked apart, without the tree
};

}  // namespace fl
