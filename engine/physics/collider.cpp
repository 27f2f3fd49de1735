/*
 * Ties a shape to the physics world: enabling registers it, disabling or destroying unregisters
 * it. Changes of shape or transform do not rebuild fixtures here; they mark the collider dirty
 * with the world. Material changes are written straight to the existing fixtures instead.
 */
#include "engine/physics/collider.h"

#include <box2d/box2d.h>

#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"

namespace fl {

namespace {
// Starts at 1, so the first collider does not get the field's initial id of 0.
uint64_t nextColliderId = 1;
}

Collider::Collider() : id(nextColliderId++) {}

Collider::~Collider() {
    if (physics) physics->Unregister(this);
}

void Collider::OnEnable() {
    if (auto* p = PhysicsWorld::Of(GetWorld())) p->Register(this);
    SetListensToTransform(true);
}

void Collider::OnDisable() {
    if (physics) physics->Unregister(this);
}

void Collider::OnTransformChanged() {
    if (!physics) return;
    if (ownStatic) {
        Entity* e = GetEntity();
        ownStatic->SetTransform({e->Position().x, e->Position().y}, e->RotationZ() * kDegToRad);
    }
    // Moving with its body needs nothing; a move against the body (child entity, mirror,
    // scale) rebuilds the shapes. Attach tells the two apart.
    physics->MarkDirty(this);
}

void Collider::MarkShapeDirty() {
    shapeDirty = true;
    if (physics) physics->MarkDirty(this);
}

void Collider::SetTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    MarkShapeDirty();
}

void Collider::SetMaterial(PhysicsMaterialRef value) {
    material = std::move(value);
    const PhysicsMaterial& m = EffectiveMaterial(AttachedBody());
    for (b2Fixture* f : fixtures) {
        f->SetFriction(m.friction);
        f->SetRestitution(m.bounciness);
        // A contact keeps the friction and restitution mixed when it was made, so new fixture
        // values reach running contacts only through these resets. The list is the whole body's,
        // so contacts of its other colliders are mixed again too.
        for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next) {
            ce->contact->ResetFriction();
            ce->contact->ResetRestitution();
        }
    }
}

const PhysicsMaterial& Collider::EffectiveMaterial(const Body* body) const {
    // Static because the function returns a reference to it.
    static const PhysicsMaterial defaults;
    if (material) return *material;
    if (body && body->Material()) return *body->Material();
    return defaults;
}

Body* Collider::AttachedBody() const { return GetEntity() ? GetEntity()->GetComponentInParent<Body>() : nullptr; }

Entity* Collider::BodyEntity() const {
    Body* b = AttachedBody();
    return b ? b->GetEntity() : GetEntity();
}

}  // namespace fl
