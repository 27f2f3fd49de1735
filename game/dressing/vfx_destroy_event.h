// Animation-event receivers for effect entities: VFXDestroyEvent removes the effect when
// its clip says so; VFXTrigger forwards three cues to bound events.
#pragma once

#include "engine/core/registry.h"

namespace frost {

class VFXDestroyEvent : public fl::Component {
    FL_COMPONENT(VFXDestroyEvent)
public:
    void AE_DestroyVFX();
};

class VFXTrigger : public fl::Component {
    FL_COMPONENT(VFXTrigger)
public:
    fl::BoundEvent OnCue;
    fl::BoundEvent OnCue1;
    fl::BoundEvent OnCue2;
    void AE_Trigger() { OnCue.Invoke(); }
    void AE_Trigger2() { OnCue1.Invoke(); }
    void AE_Trigger3() { OnCue2.Invoke(); }
};

}  // namespace frost
