/*
 * Fades run as routines that advance once per physics step and share one stepping rule, Step, and
 * one end test, SameColor. The grouped fade drives the whole list from a single running colour,
 * while the other two go through FadeToTarget sprite by sprite. OnFadeFinished is invoked once per
 * completed fade, not once per sprite.
 */
#include "game/dressing/color_fader.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace frost {

FL_DESCRIBE(ColorFader) {
    type.Field("lightsList", &ColorFader::lightsList)
        .Field("fadeType", &ColorFader::fadeType)
        .Field("colorTarget", &ColorFader::colorTarget)
        .Field("fadeSpeed", &ColorFader::fadeSpeed)
        .Field("OnFadeFinished", &ColorFader::OnFadeFinished)
        .Op("FadeAllSprites", &ColorFader::FadeAllSprites)
        .Op("FadeColor", &ColorFader::FadeColor);
}

bool ColorFader::SameColor(fl::Color a, fl::Color b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

fl::Color ColorFader::Step(fl::Color value) const {
    // Moves by a share of the remaining distance, so the fade slows as it nears the target: a step
    // of 0.02 s at speed 1 covers 2% of what is left. The clamp prevents overshoot. fadeSpeed must
    // be above 0, or the loops never end.
    float t = fl::Clamp01(fl::Time::DeltaTime() * fadeSpeed);
    return fl::Lerp(value, colorTarget, t);
}

void ColorFader::FadeAllSprites() {
    if (fadeType == FADESEQUENCE::ONEBYONE)
        StartRoutine(FadeOneByOne());
    else
        StartRoutine(FadeSimultaneously());
}

void ColorFader::FadeColor(int lightNum) { StartRoutine(FadeSingle(lightNum)); }

fl::Routine ColorFader::FadeToTarget(fl::SpriteRenderer* sprite) {
    fl::Color value = sprite->GetColor();
    while (!SameColor(value, colorTarget)) {
        value = Step(value);
        sprite->SetColor(value);
        co_await fl::NextPhysicsStep();
    }
}

fl::Routine ColorFader::FadeSingle(int num) {
    if (num < 0 || num >= static_cast<int>(lightsList.size()) || !lightsList[num]) {
        fl::Log::Error("ColorFader FadeColor Error: no sprite " + std::to_string(num) + " on " + GetEntity()->Name());
        co_return;
    }
    co_await FadeToTarget(lightsList[num]);
    OnFadeFinished.Invoke();
}

fl::Routine ColorFader::FadeSimultaneously() {
    if (lightsList.empty()) {
        fl::Log::Error("ColorFader FadeAllSprites Error: no sprites on " + GetEntity()->Name());
        co_return;
    }
    // The first sprite's colour is the start for all; a sprite with another colour jumps to this
    // shared value on the first step.
    fl::Color value = lightsList[0]->GetColor();
    while (!SameColor(value, colorTarget)) {
        value = Step(value);
        for (fl::SpriteRenderer* s : lightsList) s->SetColor(value);
        co_await fl::NextPhysicsStep();
    }
    OnFadeFinished.Invoke();
}

fl::Routine ColorFader::FadeOneByOne() {
    for (fl::SpriteRenderer* sprite : lightsList) co_await FadeToTarget(sprite);
    OnFadeFinished.Invoke();
}

}  // namespace frost
