// Spike: a trigger area that hurts what enters or stays in it, every physics step of the
// contact; the target's invulnerability window decides whether a heart is lost. Spike
// strips of the level and the spiky parts of enemies carry one.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class UnitSFX;

class Spike : public fl::Component {
    FL_COMPONENT(Spike)

public:
    void OnTriggerEnter(fl::Collider& other) override { Touch(other); }
    void OnTriggerStay(fl::Collider& other) override { Touch(other); }

    UnitSFX* uSFX = nullptr;
    fl::LayerMask CollisionLayer;
    std::string hitSFX;
    std::shared_ptr<fl::Template> hitVFX;

protected:
    void OnStart() override;

private:
    void Touch(fl::Collider& other);
    bool StompedFromAbove(const fl::Entity& target) const;
};

}  // namespace frost
