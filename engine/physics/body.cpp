/*
 * Mirrors a component's settings onto a Box2D body. Enabling registers it with the world's
 * physics; disabling or destroying it unregisters it. Setters store the value in the component
 * first and push it on only when a native body exists, so they also work outside the simulation,
 * while the velocity, mass and position getters prefer the live value. Angles are degrees outside
 * and radians in Box2D. Changes that make Box2D recompute the mass are followed by ApplyMass,
 * which restores the authored one.
 */
#include "engine/physics/body.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/box2d_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace fl {

FL_DESCRIBE(Body) {
    type.Field("bodyType", &Body::bodyType)
        .Field("velocity", &Body::velocity)
        .Field("angularVelocity", &Body::angularVelocity)
        .Field("gravityScale", &Body::gravityScale)
        .Field("freezeRotation", &Body::freezeRotation)
        .Field("mass", &Body::mass)
        .Field("material", &Body::material);
}

Body::Body() = default;

Body::~Body() {
    if (physics) physics->Unregister(this);
    ++removals;
}

void Body::OnEnable() {
    SetListensToTransform(true);
    auto* p = PhysicsWorld::Of(GetWorld());
    if (!p) {
        Log::Warning("Body on " + GetEntity()->Name() + ": the world has no physics module");
        return;
    }
    p->Register(this);
}

void Body::OnDisable() {
    if (physics) physics->Unregister(this);
}

void Body::OnTransformChanged() {
    if (!native) return;
    Entity* e = GetEntity();
    native->SetTransform(B2(e->Position().xy()), e->RotationZ() * kDegToRad);
    // SetTransform leaves a sleeping body asleep, so without this one moved off its support would
    // hang in the air.
    native->SetAwake(true);
}

void Body::SetBodyType(BODYTYPE type) {
    bodyType = type;
    if (native) {
        // SetType resets the mass from the fixtures, so ApplyMass must come after it.
        native->SetType(B2(type));
        ApplyMass();
        physics->structureDirty = true;  // colliders re-file their outlines (static or moving)
    }
}

Vec2 Body::Velocity() const {
    return native ? V2(native->GetLinearVelocity()) : velocity;
}

void Body::SetVelocity(Vec2 v) {
    velocity = v;
    // Box2D ignores this on a static body, where Velocity() keeps returning zero whatever the
    // field holds.
    if (native) native->SetLinearVelocity(B2(v));
}

float Body::AngularVelocity() const { return native ? native->GetAngularVelocity() * kRadToDeg : angularVelocity; }

void Body::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity = degreesPerSecond;
    if (native) native->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Body::SetGravityScale(float scale) {
    gravityScale = scale;
    if (native) {
        native->SetGravityScale(scale);
        native->SetAwake(true);
    }
}

void Body::SetFreezeRotation(bool value) {
    freezeRotation = value;
    if (native) {
        native->SetFixedRotation(value);  // Box2D recomputes the mass from the fixtures here
        ApplyMass();
    }
}

float Body::Mass() const { return native ? native->GetMass() : mass; }

void Body::SetMass(float value) {
    mass = value < 0 ? 0 : value;
    ApplyMass();
}

void Body::ApplyMass() {
    if (!native || native->GetType() != b2_dynamicBody) return;
    native->ResetMassData();
    b2MassData md;
    native->GetMassData(&md);
    if (mass <= 0 && md.mass > 0) return;  // computed from the colliders
    // Box2D leaves a dynamic body without fixtures at zero mass, and gravity acts in
    // proportion to the mass: such a body would float. Without colliders it weighs one.
    float target = mass > 0 ? mass : 1.0f;
    // Keep the shape's distribution, scaled to the authored mass.
    float scale = md.mass > 0 ? target / md.mass : 0;
    b2Vec2 center = md.center;
    // Box2D gives inertia about the body's origin, but only the part about the centre of mass
    // scales with the mass ratio. With mass 2, centre (1, 0), I 3 and target 4: (3 - 2) * 2 + 4 =
    // 6. Without fixtures it is 0.
    md.I = scale > 0 ? (md.I - md.mass * b2Dot(center, center)) * scale + target * b2Dot(center, center) : 0;
    md.mass = target;
    native->SetMassData(&md);
}

void Body::SetMaterial(PhysicsMaterialRef value) {
    material = std::move(value);
    if (!native) return;
    // The new material is already stored, since colliders without their own look it up here. A
    // collider with several fixtures is told once per fixture.
    for (b2Fixture* f = native->GetFixtureList(); f; f = f->GetNext()) {
        auto* c = reinterpret_cast<Collider*>(f->GetUserData().pointer);
        if (c && !c->Material()) c->SetMaterial(nullptr);  // falls back to this body's material
    }
}

void Body::AddForce(Vec2 force) {
    if (native) native->ApplyForceToCenter(B2(force), true);
}

void Body::AddImpulse(Vec2 impulse) {
    if (native) native->ApplyLinearImpulseToCenter(B2(impulse), true);
}

Vec2 Body::Position() const {
    return native ? V2(native->GetPosition()) : GetEntity()->Position().xy();
}

}  // namespace fl
