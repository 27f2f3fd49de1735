// TeleportBody: moves a body to a destination point with effects at both ends, stops it
// and fades it in. The body comes from a gate on the same entity through SetTarget.
#pragma once

#include <memory>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "game/shared/shared_types.h"

namespace fl {
class SpriteRenderer;
}

namespace frost {

class UnitSFX;

class TeleportBody : public fl::Component, public ITarget {
    FL_COMPONENT(TeleportBody)
public:
    fl::Entity* originPoint = nullptr;
    fl::Entity* spawnPoint = nullptr;
    float speed = 10;
    std::shared_ptr<fl::Template> originPointVFX;
    std::shared_ptr<fl::Template> destinationPointVFX;
    std::string teleportSFX;
    UnitSFX* uSFX = nullptr;
    float alpha = 0;
    float alphaTarget = 1;

    void SetTarget(fl::Entity* target) override { bodyToTeleport = target; }
    void OnSpawn();
    fl::Entity* BodyToTeleport() const { return bodyToTeleport.Get(); }

private:
    fl::Routine SetAlpha();

    fl::EntityRef bodyToTeleport;
    // The renderer is looked up again after each wait: the body may be gone.
    fl::EntityRef srOwner;
};

}  // namespace frost
