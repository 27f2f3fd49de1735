/*
 * Hands out random sprites to the target renderers at start, following one of three rules. The
 * rule is settled before any sprite is drawn, because the one without repeats can only finish if
 * there are enough sprites.
 */
#include "game/dressing/sprite_randomizer.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"

namespace frost {

FL_DESCRIBE(SpriteRandomizer) {
    type.Field("spritesList", &SpriteRandomizer::spritesList)
        .Field("spritesTargets", &SpriteRandomizer::spritesTargets)
        .Field("type", &SpriteRandomizer::type)
        // Templates name a component by its "type" key, so they author the rule this way.
        .Field("randomType", &SpriteRandomizer::type);
}

void SpriteRandomizer::OnStart() {
    const int count = static_cast<int>(spritesList.size());
    if (count == 0) {
        fl::Log::Warning("SpriteRandomizer on " + GetEntity()->Name() + " has no sprites");
        return;
    }
    auto draw = [count]() { return fl::Random::Decoration().Range(0, count); };
    // Null targets count too, since each takes a sprite in the loop below. With 3 sprites for 4
    // targets, the fourth redraw would never end.
    if (type == SPRITERANDOMTYPE::EXCLUDE && count < static_cast<int>(spritesTargets.size()))
        type = SPRITERANDOMTYPE::INCLUDE;
    switch (type) {
        case SPRITERANDOMTYPE::SAME: {
            // Drawn once, ahead of the loop, so that all targets share it.
            const fl::SpritePtr& s = spritesList[draw()];
            for (auto* target : spritesTargets)
                if (target) target->SetSprite(s);
            break;
        }
        case SPRITERANDOMTYPE::EXCLUDE: {
            std::vector<bool> used(count, false);
            for (auto* target : spritesTargets) {
                // Redraws until it hits an unused index; the check above guarantees that one is
                // left.
                int i = draw();
                while (used[i]) i = draw();
                used[i] = true;
                if (target) target->SetSprite(spritesList[i]);
            }
            break;
        }
        // Repeats are allowed here, and a null target uses up no draw.
        case SPRITERANDOMTYPE::INCLUDE:
            for (auto* target : spritesTargets)
                if (target) target->SetSprite(spritesList[draw()]);
            break;
    }
}

}  // namespace frost
