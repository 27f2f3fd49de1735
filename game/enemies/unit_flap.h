// UnitFlap: the flyer's wing beat. Each stroke of its clip sets the upward speed, scaled by
// how hard the tactics push up or down, so a flyer climbs, hovers or sinks by flapping.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace frost {

class UnitMain;

class UnitFlap : public fl::Component {
    FL_COMPONENT(UnitFlap)

public:
    void AE_Flap();
    // Sets flapScale for a vertical input from -1 to 1, as a flap would.
    void SetFlapForce(float value);
    // `value` from [fromMin, fromMax] to [toMin, toMax], clamped to the target range.
    static float remap(float value, float fromMin, float fromMax, float toMin, float toMax);

    UnitMain* uMain = nullptr;
    float defaultFlapSpeed = 3;
    float remapMultiplierMin = 0.5f;
    float remapMultiplierMax = 1.75f;
    std::string flapSFX;
    float flapScale = 1;

protected:
    void OnStart() override;
};

}  // namespace frost
