/*
 * Eases a hero's sprite alpha towards a target, finding the renderer again after each wait because
 * the hero may be gone by then.
 */
#include "game/run/hero_fade.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

namespace frost {
namespace {

fl::SpriteRenderer* RendererOf(const fl::EntityRef& hero) {
    fl::Entity* e = hero.Get();
    return e && !e->IsDestroyed() ? e->GetComponentInChildren<fl::SpriteRenderer>(true) : nullptr;
}

}  // namespace

fl::Routine FadeHeroAlpha(fl::EntityRef hero, float alpha, float target, float speed) {
    for (fl::SpriteRenderer* sr = RendererOf(hero); sr && std::fabs(alpha - target) >= 0.01f; sr = RendererOf(hero)) {
        // With speed 10 and 0.02 s the factor is 0.2, so 1 fades to 0.8, then 0.64; the clamp
        // stops a long frame overshooting.
        alpha = fl::Lerp(alpha, target, fl::Clamp01(fl::Time::DeltaTime() * speed));
        sr->SetColor({1, 1, 1, alpha});
        co_await fl::NextPhysicsStep();
    }
}

}  // namespace frost
