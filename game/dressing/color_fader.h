// ColorFader: fades the colour of a list of sprite renderers towards a target colour,
// all together, one after the other, or one chosen sprite, then invokes its bound event.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "game/dressing/fade_sequence.h"

namespace frost {

class ColorFader : public fl::Component {
    FL_COMPONENT(ColorFader)
public:
    std::vector<fl::SpriteRenderer*> lightsList;
    FADESEQUENCE fadeType = FADESEQUENCE::SIMULTANEOUSLY;
    fl::Color colorTarget{1, 1, 1, 1};
    float fadeSpeed = 1.0f;
    fl::BoundEvent OnFadeFinished;

    void FadeAllSprites();
    void FadeColor(int lightNum);

    // Colours count as equal below this summed squared difference (10^-5 squared).
    static bool SameColor(fl::Color a, fl::Color b);

private:
    fl::Routine FadeSingle(int num);
    fl::Routine FadeSimultaneously();
    fl::Routine FadeOneByOne();
    // Steps one sprite's colour until it matches the target (no snap at the end).
    fl::Routine FadeToTarget(fl::SpriteRenderer* sprite);
    fl::Color Step(fl::Color value) const;
};

}  // namespace frost
