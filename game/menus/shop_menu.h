// ShopMenu: items that turn ads off or add coins to the handheld balance. Back (Escape, a
// pad's back button) closes it like its BACK button.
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
    std::string purchaseJingle;  // music track played when an item is bought

    void ShowMenu() override;
    void OnShopItem(int item);
    void OnEnableADS();
    int CoinsNum() const { return coinsNum; }
    bool AdsOff() const { return adsOff; }

protected:
    void OnEnable() override { EnableActions(); }
    void OnDisable() override { DisableActions(); }
    void OnStart() override;
    void OnDestroy() override;

private:
    void ShowAds();
    // The authored first item, or the first usable one once ads are off and it is greyed.
    void SelectFirstItem();

    int coinsNum = 0;
    bool adsOff = false;
};

}  // namespace frost
