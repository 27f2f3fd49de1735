/*
 * When a collider leaves the trigger, its body is checked against the layer mask and then against
 * the side it left on. A body that satisfies both is remembered and OnPassed fires; GetPassedBody
 * can then hand it to a target component on the same entity.
 */
#include "game/world/one_way_trigger.h"

#include "engine/physics/box_collider.h"
#include "game/shared/shared_types.h"

namespace frost {

FL_DESCRIBE(OneWayTrigger) {
    type.Field("CollisionLayer", &OneWayTrigger::CollisionLayer)
        .Field("passDir", &OneWayTrigger::passDir)
        .Field("OnStart", &OneWayTrigger::onStartEvent)
        .Field("OnPassed", &OneWayTrigger::OnPassed)
        .Op("GetPassedBody", &OneWayTrigger::GetPassedBody);
}

void OneWayTrigger::OnStart() {
    bc = GetEntity()->GetComponent<fl::BoxCollider>();
    onStartEvent.Invoke();
}

void OneWayTrigger::OnTriggerExit(fl::Collider& other) {
    fl::Entity* body = other.BodyEntity();
    if (!body || !CollisionLayer.Contains(body->Layer()) || !IsRightDirection(other)) return;
    // Stored before the event, so a listener that calls GetPassedBody receives this body.
    objectPassed = body;
    OnPassed.Invoke();
}

bool OneWayTrigger::IsRightDirection(const fl::Collider& other) const {
    fl::Vec2 centre = GetEntity()->Position().xy();
    if (bc) centre = GetEntity()->TransformPoint(bc->Offset());
    const fl::Vec2 b = other.BodyEntity()->Position().xy();
    switch (passDir) {
        // With the centre at x 5, a body leaving at 5.8 has passed and one leaving at 4.2 has
        // turned back.
        case PASSDIRECTION::LEFT_RIGHT: return b.x > centre.x;
        case PASSDIRECTION::RIGHT_LEFT: return b.x < centre.x;
        case PASSDIRECTION::TOP_DOWN: return b.y < centre.y;
        case PASSDIRECTION::DOWN_TOP: return b.y > centre.y;
    }
    return false;
}

void OneWayTrigger::GetPassedBody() {
    // The first component that implements ITarget gets the body; later ones are not told.
    for (auto& c : GetEntity()->Components())
        if (auto* target = dynamic_cast<ITarget*>(c.get())) {
            target->SetTarget(objectPassed.Get());
            return;
        }
}

}  // namespace frost
