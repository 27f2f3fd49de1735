/*
 * Plays a sound and spawns an optional effect at the entity's position plus offset, from OnStart
 * or through the registered Play operation.
 */
#include "game/world/world_cue.h"

#include "engine/core/world.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(WorldCue) {
    type.Field("sfx", &WorldCue::sfx)
        .Field("vfx", &WorldCue::vfx)
        .Field("offset", &WorldCue::offset)
        .Field("playOnStart", &WorldCue::playOnStart)
        .Op("Play", &WorldCue::Play);
}

void WorldCue::OnStart() {
    if (playOnStart) Play();
}

void WorldCue::Play() {
    // Visibility is asked of UnitSFX, so an entity without that component gets no effect either.
    auto* uSFX = GetEntity()->GetComponent<UnitSFX>();
    // Off screen there is nothing to see or hear.
    if (!uSFX || !uSFX->IsVisible()) return;
    uSFX->PlaySFX(sfx, true);
    if (vfx) GetWorld()->Instantiate(*vfx, GetEntity()->Position() + fl::Vec3{offset.x, offset.y, 0}, {});
}

}  // namespace frost
