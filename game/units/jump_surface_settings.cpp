/*
 * Registers the fields of one jump surface entry by name, so that the table of UnitJump can be
 * authored as data instead of code.
 */
#include "game/units/jump_surface_settings.h"

namespace frost {

FL_DESCRIBE_RECORD(JumpSurfaceSettings) {
    type.Field("surfaceTag", &JumpSurfaceSettings::surfaceTag)
        .Field("jumpSFX", &JumpSurfaceSettings::jumpSFX)
        .Field("jumpSecondSFX", &JumpSurfaceSettings::jumpSecondSFX)
        .Field("jumpVFX", &JumpSurfaceSettings::jumpVFX)
        .Field("jumpSecondVFX", &JumpSurfaceSettings::jumpSecondVFX)
        .Field("wJumpVFX", &JumpSurfaceSettings::wJumpVFX);
}

}  // namespace frost
