// GroundTilesManager: solid ground that answers a head bump from below: the hero's jump is
// cut short, the camera shakes and a sound plays. Landing on it from above does nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace fl {
class Tilemap;
}

namespace frost {

struct CameraShakeSettings;
class UnitSFX;

class GroundTilesManager : public fl::Component {
    FL_COMPONENT(GroundTilesManager)

public:
    void OnCollisionBegin(const fl::Collision& collision) override;

    fl::Tilemap* tilemap = nullptr;
    std::string touchSFX;
    std::shared_ptr<CameraShakeSettings> shakeSettings;
    UnitSFX* uSFX = nullptr;

protected:
    void OnStart() override;
};

}  // namespace frost
