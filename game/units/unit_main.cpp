/*
 * Wires a unit together when it is created: each pointer that is still null is looked up on the
 * same entity, and one already set is kept. A missing body ends the setup with an error, a missing
 * collider is an error too but the setup goes on, and a missing sibling only warns.
 */
#include "game/units/unit_main.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/combat/unit_hurt.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"
#include "game/units/unit_vfx.h"


namespace frost {

FL_DESCRIBE(UnitMain) {}

namespace {

// A miss leaves ref null, so users must check it.
template <class T>
void FindSibling(fl::Entity& e, T*& ref, const char* typeName) {
    if (ref) return;
    ref = e.GetComponent<T>();
    if (!ref) fl::Log::Warning(std::string("No ") + typeName + " component found on " + e.Name());
}

}  // namespace

void UnitMain::OnCreate() {
    fl::Entity& e = *GetEntity();

    if (!rb) rb = e.GetComponent<fl::Body>();
    if (!rb) {
        fl::Log::Error("No Rigidbody component found on " + e.Name());
        // The sibling pointers stay unfilled from here, and UnitMovement::Ready() is false without
        // a body.
        return;
    }
    // Units write their own vertical speed every physics step.
    rb->SetGravityScale(0);

    if (!bc) bc = e.GetComponent<fl::BoxCollider>();
    if (!bc) fl::Log::Error("No Capsule Collider found on " + e.Name());

    FindSibling(e, uAnimator, "UnitAnimator");
    FindSibling(e, uSFX, "UnitSFX");
    FindSibling(e, uVFX, "UnitVFX");
    FindSibling(e, uState, "UnitState");
    FindSibling(e, uCollisions, "UnitCollisions");
    FindSibling(e, uMovement, "UnitMovement");

    // Optional: units that cannot be hurt carry none.
    if (!uHurt) uHurt = e.GetComponent<UnitHurt>();
}

}  // namespace frost
