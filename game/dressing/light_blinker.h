// LightBlinker: makes one 2D light flicker by chasing random targets at random speeds.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/light_2d.h"

namespace frost {

class LightBlinker : public fl::Component {
    FL_COMPONENT(LightBlinker)
public:
    fl::Light2D* lightSource = nullptr;
    float intensityMin = 0.2f;
    float intensityMax = 2.0f;
    // Farthest a new target may lie from the current intensity; the nearest accepted one is half
    // of this.
    float intensityShift = 0.5f;
    float fadeSpeed = 1.0f;
    // Keep this below fadeSpeed: a drawn speed of 0 or less stops the light short of its target
    // for good.
    float fadeSpeedShift = 0.5f;

    float Intensity() const { return intensity; }
    float IntensityTarget() const { return intensityTarget; }
    float FadeSpeedCurrent() const { return fadeSpeedCurrent; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void DrawNewTarget();

    float fadeSpeedCurrent = 1.0f;
    // Read from the light once at start; later outside changes to the light are overwritten.
    float intensity = 0.0f;
    float intensityTarget = 0.0f;
    bool warnedRange = false;
};

}  // namespace frost
