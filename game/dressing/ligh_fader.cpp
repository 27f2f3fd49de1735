/*
 * Each fade is a routine that lerps an intensity once per physics step, ends when Reached accepts
 * it and then writes the exact target. The target is read anew on every step, so calling
 * SetIntensity during a fade redirects it rather than changing a light at once. OnFadeFinished is
 * invoked after the last light is done.
 */
#include "game/dressing/ligh_fader.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace frost {

FL_DESCRIBE(LighFader) {
    type.Field("lightsList", &LighFader::lightsList)
        .Field("fadeType", &LighFader::fadeType)
        .Field("intensityTarget", &LighFader::intensityTarget)
        .Field("fadeSpeed", &LighFader::fadeSpeed)
        .Field("OnFadeFinished", &LighFader::OnFadeFinished)
        .Op("FadeAllLights", &LighFader::FadeAllLights)
        .Op("FadeLight", &LighFader::FadeLight)
        .Op("SetIntensity", &LighFader::SetIntensity);
}

void LighFader::FadeAllLights() {
    if (fadeType == FADESEQUENCE::ONEBYONE)
        StartRoutine(FadeOneByOne());
    else
        StartRoutine(FadeSimultaneously());
}

void LighFader::FadeLight(int lightNum) { StartRoutine(SetLightIntensity(lightNum)); }

float LighFader::Step(float value) const {
    // The step is a share of the remaining gap: from 0 towards 1 with 0.02 s at speed 5, the
    // values run 0.1, 0.19, 0.271. A fadeSpeed of 0 would never arrive.
    float t = fl::Clamp01(fl::Time::DeltaTime() * fadeSpeed);
    return fl::Lerp(value, intensityTarget, t);
}

// A lerp only creeps up on its target, so the loops stop within 0.1 and leave the rest to the
// final assignment.
bool LighFader::Reached(float value) const { return std::fabs(value - intensityTarget) < 0.1f; }

fl::Routine LighFader::FadeToTarget(fl::Light2D* light) {
    float value = light->Intensity();
    while (!Reached(value)) {
        value = Step(value);
        light->SetIntensity(value);
        co_await fl::NextPhysicsStep();
    }
    light->SetIntensity(intensityTarget);
}

fl::Routine LighFader::SetLightIntensity(int num) {
    if (num < 0 || num >= static_cast<int>(lightsList.size()) || !lightsList[num]) {
        fl::Log::Error("LighFader SetLightIntensity Error: no light " + std::to_string(num) + " on " +
                       GetEntity()->Name());
        co_return;
    }
    co_await FadeToTarget(lightsList[num]);
    OnFadeFinished.Invoke();
}

fl::Routine LighFader::FadeSimultaneously() {
    if (lightsList.empty()) {
        fl::Log::Error("LighFader FadeAllLights Error: no lights on " + GetEntity()->Name());
        co_return;
    }
    float value = lightsList[0]->Intensity();
    while (!Reached(value)) {
        value = Step(value);
        for (fl::Light2D* l : lightsList) l->SetIntensity(value);
        co_await fl::NextPhysicsStep();
    }
    // Closes the last gap of up to 0.1, and also sets the other lights when the first one was at
    // the target from the start and the loop never ran.
    for (fl::Light2D* l : lightsList) l->SetIntensity(intensityTarget);
    OnFadeFinished.Invoke();
}

fl::Routine LighFader::FadeOneByOne() {
    for (fl::Light2D* light : lightsList) co_await FadeToTarget(light);
    OnFadeFinished.Invoke();
}

}  // namespace frost
