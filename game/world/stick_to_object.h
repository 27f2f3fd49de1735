// StickToObject: lets units ride a moving carrier. A unit standing on the carrier's top
// becomes its child, so the carrier's moves carry it; leaving the top lets it go.
#pragma once

#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace frost {

class StickToObject : public fl::Component {
    FL_COMPONENT(StickToObject)
public:
    fl::LayerMask CollisionLayer;

    void OnTriggerStay(fl::Collider& other) override;
    void OnTriggerExit(fl::Collider& other) override;

    // The rules clouds share: a unit on `mask` that stands (grounded or on a platform)
    // and is not already riding a cloud becomes a child of `carrier`.
    static bool TryCarry(fl::Entity& carrier, fl::Entity& rider, fl::LayerMask mask);
    // A unit on `mask` is let go: no parent, world position kept.
    static void Release(fl::Entity& rider, fl::LayerMask mask);
    // Some ancestor's tag contains "Cloud".
    static bool RidesCloud(const fl::Entity& rider);
};

}  // namespace frost
