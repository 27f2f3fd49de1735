#include "game/world/cloud.h"

#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/world/stick_to_object.h"

namespace frost {

FL_DESCRIBE(Cloud) {
    type.Field("CollisionLayer", &Cloud::CollisionLayer).Op("DestroyCloud", &Cloud::DestroyCloud);
}

void Cloud::SetLifetime(float lifetime) { StartRoutine(DestroyAfter(lifetime)); }

fl::Routine Cloud::DestroyAfter(float lifetime) {
    co_await fl::WaitSeconds(lifetime);
    DestroyCloud();
}

void Cloud::DestroyCloud() {
    StopAllRoutines();
    ReleaseRiders();
    GetWorld()->Destroy(GetEntity());
}

// Destroying an entity takes its children along; a rider must not go with the cloud.
void Cloud::ReleaseRiders() {
    std::vector<fl::Entity*> riders;
    for (fl::Entity* child : GetEntity()->Children())
        if (CollisionLayer.Contains(child->Layer())) riders.push_back(child);
    for (fl::Entity* rider : riders) rider->SetParent(nullptr, true);
}

void Cloud::OnCollisionBegin(const fl::Collision& collision) {
    if (collision.entity) StickToObject::TryCarry(*GetEntity(), *collision.entity, CollisionLayer);
}

void Cloud::OnTriggerStay(fl::Collider& other) {
    if (fl::Entity* rider = other.BodyEntity()) StickToObject::TryCarry(*GetEntity(), *rider, CollisionLayer);
}

// Only this cloud's own riders are let go; a unit riding another cloud keeps its ride.
void Cloud::OnCollisionEnd(const fl::Collision& collision) {
    if (collision.entity && collision.entity->Parent() == GetEntity())
        StickToObject::Release(*collision.entity, CollisionLayer);
}

void Cloud::OnTriggerExit(fl::Collider& other) {
    fl::Entity* rider = other.BodyEntity();
    if (rider && rider->Parent() == GetEntity()) StickToObject::Release(*rider, CollisionLayer);
}

}  // namespace frost
