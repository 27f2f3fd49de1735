// Shell: the damaging trigger of a sliding snail shell. What it touches on its layers takes
// a blow, and the shell stops and is knocked back off its victim.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class UnitSFX;

class Shell : public fl::Component {
    FL_COMPONENT(Shell)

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
};

}  // namespace frost
