// Body: puts its entity (and the colliders on it and below it) into the simulation.
//
// Writing the entity's position or rotation moves the body at once; after each step the
// entity takes the body's pose. Velocities are in world units per second, angular
// velocity in degrees per second (counter-clockwise positive).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_material.h"

#include <box2d/b2_math.h>

class b2Body;

namespace fl {

class PhysicsWorld;

enum class BODYTYPE { DYNAMIC = 0, KINEMATIC = 1, STATIC = 2 };

template <>
struct EnumNames<BODYTYPE> {
    static std::vector<std::pair<const char*, int>> Get() {
        return {{"dynamic", 0}, {"kinematic", 1}, {"static", 2}};
    }
};

class Body : public Component {
    FL_COMPONENT(Body)
public:
    Body();
    ~Body() override;

    BODYTYPE BodyType() const { return bodyType; }
    void SetBodyType(BODYTYPE type);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    float GravityScale() const { return gravityScale; }
    void SetGravityScale(float scale);
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool value);
    // Mass of a dynamic body, with or without colliders; 0 means computed from the
    // colliders (density 1), or 1 while it has none.
    float Mass() const;
    void SetMass(float value);

    // Shared by the colliders that have no material of their own; swapping it updates the
    // running contacts at once.
    const PhysicsMaterialRef& Material() const { return material; }
    void SetMaterial(PhysicsMaterialRef value);

    void AddForce(Vec2 force);
    void AddImpulse(Vec2 impulse);
    Vec2 Position() const;      // of the body (the entity's world position after a step)
    bool Simulated() const { return native != nullptr; }
    b2Body* Native() const { return native; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

private:
    friend class PhysicsWorld;
    void ApplyMass();
    static inline uint64_t removals = 0;  // Body components destroyed so far (any world)

    BODYTYPE bodyType = BODYTYPE::DYNAMIC;
    Vec2 velocity;               // authored start velocity; the live one is the body's
    float angularVelocity = 0;
    float gravityScale = 1;
    bool freezeRotation = false;
    float mass = 1;
    PhysicsMaterialRef material;

    PhysicsWorld* physics = nullptr;
    b2Body* native = nullptr;
    int registryIndex = -1;
    b2Transform indexedAt{b2Vec2(1e30f, 1e30f), b2Rot(0)};  // pose the physics' query index last saw
};

}  // namespace fl
