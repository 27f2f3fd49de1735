// LevelSelectButton: the look of one level button on the handheld level pages: the
// level's name, a lock while it is closed, a hammer while it is under construction, and
// the three marks (no damage, time, all fruits) over their empty slots.
#pragma once

#include <string>

#include "engine/core/registry.h"

namespace fl {
class Text;
}

namespace frost {

class LevelSelectButton : public fl::Component {
    FL_COMPONENT(LevelSelectButton)
public:
    fl::Text* levelNum = nullptr;
    fl::Entity* backgroundImg = nullptr;
    fl::Entity* lockImg = nullptr;
    fl::Entity* hammerImg = nullptr;
    fl::Entity* star1ImgBack = nullptr;
    fl::Entity* star2ImgBack = nullptr;
    fl::Entity* star3ImgBack = nullptr;
    fl::Entity* star1Img = nullptr;
    fl::Entity* star2Img = nullptr;
    fl::Entity* star3Img = nullptr;

    void SetLevelName(const std::string& v);
    void SetLevelClosed(bool v);
    void SetLevelUnderConstraction(bool v);
    void SetWinDamage(bool v);
    void SetWinTime(bool v);
    void SetWinFruits(bool v);
};

}  // namespace frost
