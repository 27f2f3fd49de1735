// MiscSpriteRandomizer: gives its own entity a random sprite from a list and mirrors it
// at random, once, on first activation.
#pragma once

#include <vector>

#include "engine/core/registry.h"
#include "engine/render/sprite.h"

namespace frost {

class MiscSpriteRandomizer : public fl::Component {
    FL_COMPONENT(MiscSpriteRandomizer)
public:
    std::vector<fl::SpritePtr> spritesList;

protected:
    void OnStart() override;
};

// BackgroundRandomizer: gives its entity's UI image a random sprite, once.
class BackgroundRandomizer : public fl::Component {
    FL_COMPONENT(BackgroundRandomizer)
public:
    std::vector<fl::SpritePtr> sprites;

protected:
    void OnStart() override;
};

}  // namespace frost
