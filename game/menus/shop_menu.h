// ShopMenu: items that turn ads off or add coins to the handheld balance.
#pragma once

#include "game/menus/menu.h"

namespace fl {
class Button;
class Text;
}  // namespace fl

namespace frost {

class ShopMenu : public SingletonMenu<ShopMenu> {
    FL_COMPONENT(ShopMenu)
public:
    fl::Text* coinsAmount = nullptr;
    fl::Text* adsState = nullptr;
    fl::Button* adsButton = nullptr;

    void ShowMenu() override;
    void OnShopItem(int item);
    void OnEnableADS();
    int CoinsNum() const { return coinsNum; }
    bool AdsOff() const { return adsOff; }

private:
    void ShowAds();

    int coinsNum = 0;
    bool adsOff = false;
};

}  // namespace frost
