// LighFader: fades the intensity of a list of 2D lights towards a target, all together,
// one after the other, or one chosen light, then invokes its bound event.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/light_2d.h"
#include "game/dressing/fade_sequence.h"

namespace frost {

class LighFader : public fl::Component {
    FL_COMPONENT(LighFader)
public:
    std::vector<fl::Light2D*> lightsList;
    FADESEQUENCE fadeType = FADESEQUENCE::SIMULTANEOUSLY;
    float intensityTarget = 1.0f;
    float fadeSpeed = 1.0f;
    fl::BoundEvent OnFadeFinished;

    void FadeAllLights();
    void FadeLight(int lightNum);
    void SetIntensity(float intensity) { intensityTarget = intensity; }

    // The single-light routine; callers may begin it directly (StartRoutine).
    fl::Routine SetLightIntensity(int num);

private:
    fl::Routine FadeSimultaneously();
    fl::Routine FadeOneByOne();
    // Steps one light until it is within reach of the target, then sets it exactly.
    fl::Routine FadeToTarget(fl::Light2D* light);
    // One lerp step of a light's value towards the target at this step's frame time.
    float Step(float value) const;
    bool Reached(float value) const;
};

}  // namespace frost
