// MushroomTrigger: the spawner's mouth. A mushroom that drops in is eaten and an enemy
// comes out.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace frost {

class MushroomTrigger : public fl::Component {
    FL_COMPONENT(MushroomTrigger)

public:
    void OnTriggerEnter(fl::Collider& other) override;
};

}  // namespace frost
