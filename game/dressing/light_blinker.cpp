/*
 * Makes a light flicker by easing its intensity towards a random target and drawing a new target
 * and speed once it gets close. The running intensity is read from the light once at start and
 * afterwards kept here, so each update overwrites what others set on the light.
 */
#include "game/dressing/light_blinker.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace frost {

FL_DESCRIBE(LightBlinker) {
    type.Field("lightSource", &LightBlinker::lightSource)
        .Field("intensityMin", &LightBlinker::intensityMin)
        .Field("intensityMax", &LightBlinker::intensityMax)
        .Field("intensityShift", &LightBlinker::intensityShift)
        .Field("fadeSpeed", &LightBlinker::fadeSpeed)
        .Field("fadeSpeedShift", &LightBlinker::fadeSpeedShift);
}

void LightBlinker::OnStart() {
    fadeSpeedCurrent = fadeSpeed;
    if (lightSource) intensity = lightSource->Intensity();
}

// Accepts a target only if it lies at least half the shift away: at intensity 1 with shift 0.4,
// draws between 0.8 and 1.2 are repeated. If all draws fail, the last one stays in force.
void LightBlinker::DrawNewTarget() {
    // A range narrower than the shift has no target far enough away; give up after a
    // bounded number of draws instead of spinning for ever.
    for (int attempt = 0; attempt < 64; ++attempt) {
        intensityTarget = fl::Clamp(intensity + fl::Random::Decoration().Range(-intensityShift, intensityShift), intensityMin,
                                    intensityMax);
        fadeSpeedCurrent = fadeSpeed + fl::Random::Decoration().Range(-fadeSpeedShift, fadeSpeedShift);
        if (std::fabs(intensityTarget - intensity) >= intensityShift / 2) return;
    }
    if (!warnedRange) {
        warnedRange = true;
        fl::Log::Warning("LightBlinker on " + GetEntity()->Name() +
                         ": intensityMax - intensityMin must be larger than intensityShift");
    }
}

void LightBlinker::OnUpdate() {
    if (!lightSource) return;
    float d = std::fabs(intensity - intensityTarget);
    // The second test matters for small shifts: with shift 0.04 a fresh target may be only 0.03
    // away, and 0.05 alone would replace it at once.
    if (d < 0.05f && d < intensityShift / 2) DrawNewTarget();
    // The clamp makes a long frame land on the target instead of shooting past it.
    float t = fl::Clamp01(fl::Time::DeltaTime() * fadeSpeedCurrent);
    intensity = fl::Lerp(intensity, intensityTarget, t);
    lightSource->SetIntensity(intensity);
}

}  // namespace frost
