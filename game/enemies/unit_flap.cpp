/*
 * Sets a flyer's upward speed at a wing stroke: AE_Flap reads the movement's vertical input,
 * SetFlapForce turns it into the shared flapScale, and the body gets the default speed times that
 * scale.
 */
#include "game/enemies/unit_flap.h"

#include "engine/core/entity.h"
#include "engine/physics/body.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(UnitFlap) {
    type.Field("uMain", &UnitFlap::uMain)
        .Field("defaultFlapSpeed", &UnitFlap::defaultFlapSpeed)
        .Field("remapMultiplierMin", &UnitFlap::remapMultiplierMin)
        .Field("remapMultiplierMax", &UnitFlap::remapMultiplierMax)
        .Field("flapSFX", &UnitFlap::flapSFX)
        .Field("flapScale", &UnitFlap::flapScale)
        .Op("AE_Flap", &UnitFlap::AE_Flap)
        .Op("SetFlapForce", &UnitFlap::SetFlapForce);
}

float UnitFlap::remap(float value, float fromMin, float fromMax, float toMin, float toMax) {
    // An empty source range would divide by zero, so it yields toMin instead.
    const float t = fromMax == fromMin ? 0 : fl::Clamp01((value - fromMin) / (fromMax - fromMin));
    return fl::Lerp(toMin, toMax, t);
}

void UnitFlap::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
}

// With the default multipliers an input of -1 gives 0.5, 0 gives 1.125 and 1 gives 1.75.
void UnitFlap::SetFlapForce(float value) { flapScale = remap(value, -1, 1, remapMultiplierMin, remapMultiplierMax); }

void UnitFlap::AE_Flap() {
    if (!uMain || !uMain->uMovement || !uMain->rb) return;
    SetFlapForce(uMain->uMovement->InputDirection().y);
    fl::Body& rb = *uMain->rb;
    // The vertical speed is replaced, not added to, so earlier falling does not weaken the stroke.
    rb.SetVelocity({rb.Velocity().x, defaultFlapSpeed * flapScale});
    if (uMain->uSFX) uMain->uSFX->PlaySFX(flapSFX, true);
}

}  // namespace frost
