// SpriteRandomizer: gives a group of sprite renderers random sprites from a list, once, on
// first activation: one sprite for all (SAME), all different (EXCLUDE), or each its own
// draw (INCLUDE). EXCLUDE with fewer sprites than targets turns into INCLUDE.
#pragma once

#include <vector>

#include "engine/core/registry.h"
#include "engine/render/sprite.h"

namespace fl {
class SpriteRenderer;
}

namespace frost {

enum class SPRITERANDOMTYPE { SAME = 0, EXCLUDE = 1, INCLUDE = 2 };

class SpriteRandomizer : public fl::Component {
    FL_COMPONENT(SpriteRandomizer)
public:
    std::vector<fl::SpritePtr> spritesList;
    std::vector<fl::SpriteRenderer*> spritesTargets;
    SPRITERANDOMTYPE type = SPRITERANDOMTYPE::SAME;

protected:
    void OnStart() override;
};

}  // namespace frost

template <>
struct fl::EnumNames<frost::SPRITERANDOMTYPE> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"SAME", 0}, {"EXCLUDE", 1}, {"INCLUDE", 2}}; }
};
