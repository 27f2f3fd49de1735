// LevelUnlockMenu: the popup over a closed handheld level. Accepting pays the level's cost
// from the coin balance and opens it; with too few coins it leads to the shop instead.
#pragma once

#include <string>

#include "game/menus/menu.h"

namespace fl {
class Text;
}

namespace frost {

class LevelUnlockMenu : public SingletonMenu<LevelUnlockMenu> {
    FL_COMPONENT(LevelUnlockMenu)
public:
    fl::Text* levelNameLabel = nullptr;
    fl::Text* levelPriceLabel = nullptr;
    fl::Text* coinsAmountLabel = nullptr;
    std::string unlockJingle;  // music track played when a level is bought

    void SetCurrentLevelNum(int v) { currentLevelNum = v; }
    void SetLevelName(const std::string& v);
    void SetLevelPrice(int v);
    void SetLevelSceneName(const std::string& v) { levelSceneName = v; }

    int CurrentLevelNum() const { return currentLevelNum; }
    int LevelPrice() const { return levelPrice; }
    int CoinsAmount() const { return coinsAmount; }
    const std::string& LevelSceneName() const { return levelSceneName; }

    void ShowMenu() override;
    void OnUnlockPopupAccept();

private:
    int currentLevelNum = 0;
    int levelPrice = 0;
    int coinsAmount = 0;
    std::string levelSceneName;
};

}  // namespace frost
