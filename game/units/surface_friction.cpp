/*
 * Changes how units walk and jump while they overlap a trigger. Entering hands this area's values
 * to whichever of the movement and jump components the entity has, and leaving asks the same
 * components for their defaults. The area keeps no list of who is inside, so it relies on the
 * enter and exit calls coming in pairs.
 */
#include "game/units/surface_friction.h"

#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "game/units/unit_jump.h"
#include "game/units/unit_movement.h"

namespace frost {

FL_DESCRIBE(SurfaceFriction) {
    type.Field("CollisionLayer", &SurfaceFriction::CollisionLayer)
        .Field("walkSpeedMultiplexer", &SurfaceFriction::walkSpeedMultiplexer)
        .Field("walkAcceleration", &SurfaceFriction::walkAcceleration)
        .Field("walkOffAcceleration", &SurfaceFriction::walkOffAcceleration)
        .Field("jumpNum", &SurfaceFriction::jumpNum)
        .Field("jumpSpeedMultiplexer", &SurfaceFriction::jumpSpeedMultiplexer);
}

void SurfaceFriction::OnTriggerEnter(fl::Collider& other) {
    fl::Entity* e = other.GetEntity();
    if (!CollisionLayer.Contains(e->Layer())) return;
    if (auto* mv = e->GetComponent<UnitMovement>())
        mv->SetSurfaceSpeedLimits(walkSpeedMultiplexer, walkAcceleration, walkOffAcceleration);
    if (auto* jump = e->GetComponent<UnitJump>()) jump->SetSurfaceJumpLimits(jumpNum, jumpSpeedMultiplexer);
}

void SurfaceFriction::OnTriggerExit(fl::Collider& other) {
    fl::Entity* e = other.GetEntity();
    // The same layer test as on entry, so an entity the area ignored is not reset either.
    if (!CollisionLayer.Contains(e->Layer())) return;
    if (auto* mv = e->GetComponent<UnitMovement>()) mv->SetSurfaceSpeedDefaults();
    if (auto* jump = e->GetComponent<UnitJump>()) jump->SetDefaultJumpLimits();
}

}  // namespace frost
