// UnitVFX: spawns an effect from a template beside its entity, mirrored to a facing.
// The spawned effect removes itself; nothing here keeps a reference to it.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class UnitVFX : public fl::Component {
    FL_COMPONENT(UnitVFX)

public:
    // dir: +1 right, -1 left. With `child` the effect moves with the unit.
    void SpawnVFX(const fl::Template* vfx, int dir, bool child, float xOffset, float yOffset);
    void SpawnVFX(const std::shared_ptr<fl::Template>& vfx, int dir, bool child, float xOffset, float yOffset) {
        SpawnVFX(vfx.get(), dir, child, xOffset, yOffset);
    }
};

}  // namespace frost
