// PlayerSettings: per-hero presentation data the in-level menus read.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/sprite.h"

namespace frost {

class PlayerSettings : public fl::Component {
    FL_COMPONENT(PlayerSettings)
public:
    const fl::SpritePtr& HeartImage() const { return heartImage; }
    int CharacterNum() const { return characterNum; }

private:
    fl::SpritePtr heartImage;
    int characterNum = 0;
};

}  // namespace frost
