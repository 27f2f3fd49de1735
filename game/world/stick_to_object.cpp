#include "game/world/stick_to_object.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(StickToObject) { type.Field("CollisionLayer", &StickToObject::CollisionLayer); }

bool StickToObject::RidesCloud(const fl::Entity& rider) {
    for (const fl::Entity* p = rider.Parent(); p; p = p->Parent())
        if (p->Tag().find("Cloud") != std::string::npos) return true;
    return false;
}

bool StickToObject::TryCarry(fl::Entity& carrier, fl::Entity& rider, fl::LayerMask mask) {
    if (!mask.Contains(rider.Layer())) return false;
    if (RidesCloud(rider)) return false;
    if (rider.Parent() == &carrier) return true;
    auto* state = rider.GetComponent<UnitState>();
    if (!state) {
        fl::Log::Warning("No UnitState component found on " + rider.Name());
        return false;
    }
    if (!state->OnPlatform() && !state->CurrentGroundedState()) return false;
    rider.SetParent(&carrier, true);
    return true;
}

void StickToObject::Release(fl::Entity& rider, fl::LayerMask mask) {
    if (!mask.Contains(rider.Layer())) return;
    if (rider.Parent()) rider.SetParent(nullptr, true);
}

// The unit is its body's entity, so a collider on a child part moves the whole unit.
void StickToObject::OnTriggerStay(fl::Collider& other) {
    if (fl::Entity* rider = other.BodyEntity()) TryCarry(*GetEntity(), *rider, CollisionLayer);
}

void StickToObject::OnTriggerExit(fl::Collider& other) {
    fl::Entity* rider = other.BodyEntity();
    // Only a rider of this carrier is let go: a unit passing by keeps its own parent.
    if (rider && rider->Parent() == GetEntity()) Release(*rider, CollisionLayer);
}

}  // namespace frost
