/*
 * Picks a random sprite at start for a sprite renderer or a UI image on the same entity. Both
 * components log a warning and leave the entity as it was when the renderer or image is missing or
 * the list is empty.
 */
#include "game/dressing/misc_sprite_randomizer.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace frost {

FL_DESCRIBE(MiscSpriteRandomizer) { type.Field("spritesList", &MiscSpriteRandomizer::spritesList); }

FL_DESCRIBE(BackgroundRandomizer) { type.Field("sprites", &BackgroundRandomizer::sprites); }

void MiscSpriteRandomizer::OnStart() {
    fl::Entity* e = GetEntity();
    auto* sr = e->GetComponent<fl::SpriteRenderer>();
    if (!sr || spritesList.empty()) {
        fl::Log::Warning("MiscSpriteRandomizer on " + e->Name() + " needs a sprite renderer and sprites");
        return;
    }
    sr->SetSprite(spritesList[fl::Random::Decoration().Range(0, static_cast<int>(spritesList.size()))]);
    const fl::Vec3 euler = e->LocalEuler();
    // A half turn about y mirrors the sprite; x and z keep their authored angles.
    e->SetLocalEuler({euler.x, fl::Random::Decoration().Value() < 0.5f ? 0.0f : 180.0f, euler.z});
}

void BackgroundRandomizer::OnStart() {
    auto* image = GetEntity()->GetComponent<fl::Image>();
    if (!image || sprites.empty()) {
        fl::Log::Warning("BackgroundRandomizer on " + GetEntity()->Name() + " needs an image and sprites");
        return;
    }
    image->sprite.sprite = sprites[fl::Random::Decoration().Range(0, static_cast<int>(sprites.size()))];
    // The image holds the sprite's name beside the pointer, so both change together; a null slot
    // gives an empty name.
    image->sprite.name = image->sprite.sprite ? image->sprite.sprite->name : "";
}

}  // namespace frost
