/*
 * Registers the fields of a surface entry by name, so that the table authored for UnitMovement can
 * carry them; a member added to the struct needs its own line here to be described.
 */
#include "game/units/move_surface_settings.h"

namespace frost {

FL_DESCRIBE_RECORD(MoveSurfaceSettings) {
    type.Field("surfaceTag", &MoveSurfaceSettings::surfaceTag)
        .Field("stepSFX", &MoveSurfaceSettings::stepSFX)
        .Field("landSFX", &MoveSurfaceSettings::landSFX)
        .Field("landVFX", &MoveSurfaceSettings::landVFX)
        .Field("walkSpeedMultiplexer", &MoveSurfaceSettings::walkSpeedMultiplexer)
        .Field("walkAcceleration", &MoveSurfaceSettings::walkAcceleration)
        .Field("walkOffAcceleration", &MoveSurfaceSettings::walkOffAcceleration)
        .Field("slippery", &MoveSurfaceSettings::slippery);
}

}  // namespace frost
