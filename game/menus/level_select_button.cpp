/*
 * Turns a level's state into shown and hidden images on its button, where the lock and the hammer
 * share one background and so depend on the order of calls.
 */
#include "game/menus/level_select_button.h"

#include "engine/core/entity.h"
#include "engine/ui/text.h"
#include "game/menus/widget_setters.h"

namespace frost {

FL_DESCRIBE(LevelSelectButton) {
    type.Field("levelNum", &LevelSelectButton::levelNum)
        .Field("backgroundImg", &LevelSelectButton::backgroundImg)
        .Field("lockImg", &LevelSelectButton::lockImg)
        .Field("hammerImg", &LevelSelectButton::hammerImg)
        .Field("star1ImgBack", &LevelSelectButton::star1ImgBack)
        .Field("star2ImgBack", &LevelSelectButton::star2ImgBack)
        .Field("star3ImgBack", &LevelSelectButton::star3ImgBack)
        .Field("star1Img", &LevelSelectButton::star1Img)
        .Field("star2Img", &LevelSelectButton::star2Img)
        .Field("star3Img", &LevelSelectButton::star3Img);
}

namespace {

using widgets::Show;

}  // namespace

void LevelSelectButton::SetLevelName(const std::string& v) {
    if (levelNum) levelNum->SetText(v);
}

// The later of this and SetLevelUnderConstraction decides whether the background shows. For a
// locked level, construction is set to false first and closed to true after it.
void LevelSelectButton::SetLevelClosed(bool v) {
    Show(backgroundImg, v);
    Show(lockImg, v);
}

void LevelSelectButton::SetLevelUnderConstraction(bool v) {
    Show(backgroundImg, v);
    Show(hammerImg, v);
    // For a built level this lights the earned marks along with their slots, so the three SetWin
    // calls must follow to hide those not earned.
    for (fl::Entity* star : {star1ImgBack, star2ImgBack, star3ImgBack, star1Img, star2Img, star3Img}) Show(star, !v);
}

void LevelSelectButton::SetWinDamage(bool v) { Show(star1Img, v); }
void LevelSelectButton::SetWinTime(bool v) { Show(star2Img, v); }
void LevelSelectButton::SetWinFruits(bool v) { Show(star3Img, v); }

}  // namespace frost
