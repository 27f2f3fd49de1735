// Gust: a trigger area of wind that stuns whatever stays in it, every physics step; the
// target's own blink decides how often that takes.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class UnitSFX;

class Gust : public fl::Component {
    FL_COMPONENT(Gust)

public:
    void OnTriggerStay(fl::Collider& other) override;

    UnitSFX* uSFX = nullptr;
    fl::LayerMask CollisionLayer;
    std::string stunSFX;
    std::shared_ptr<fl::Template> stunVFX;

protected:
    void OnStart() override;
};

}  // namespace frost
