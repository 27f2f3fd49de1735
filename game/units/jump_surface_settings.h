// JumpSurfaceSettings: jump effects of one ground material, authored in the table of
// UnitJump. Entry 0 also carries the second-jump effects, whatever the ground.
#pragma once

#include <memory>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "game/shared/shared_types.h"

namespace frost {

struct JumpSurfaceSettings {
    FL_RECORD(JumpSurfaceSettings)

    MATERIALS surfaceTag = MATERIALS::stone;
    std::string jumpSFX;        // first and wall jump
    std::string jumpSecondSFX;  // read from entry 0 only
    std::shared_ptr<fl::Template> jumpVFX;
    std::shared_ptr<fl::Template> jumpSecondVFX;  // read from entry 0 only
    std::shared_ptr<fl::Template> wJumpVFX;
};

}  // namespace frost
