/*
 * Registers the operations of two components by name, and lets an effect remove itself from the
 * world.
 */
#include "game/dressing/vfx_destroy_event.h"

#include "engine/core/world.h"

namespace frost {

FL_DESCRIBE(VFXDestroyEvent) { type.Op("AE_DestroyVFX", &VFXDestroyEvent::AE_DestroyVFX); }

FL_DESCRIBE(VFXTrigger) {
    type.Field("OnCue", &VFXTrigger::OnCue)
        .Field("OnCue1", &VFXTrigger::OnCue1)
        .Field("OnCue2", &VFXTrigger::OnCue2)
        .Op("AE_Trigger", &VFXTrigger::AE_Trigger)
        .Op("AE_Trigger2", &VFXTrigger::AE_Trigger2)
        .Op("AE_Trigger3", &VFXTrigger::AE_Trigger3);
}

// Destroys the entity that carries this component, so its other components go with it.
void VFXDestroyEvent::AE_DestroyVFX() { GetWorld()->Destroy(GetEntity()); }

}  // namespace frost
