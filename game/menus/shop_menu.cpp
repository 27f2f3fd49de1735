/*
 * Sells coins and the removal of ads, with both results kept in the preferences. ShowMenu loads
 * them into the members and labels, and OnShopItem changes the stored state and refreshes the
 * display. ShowAds decides whether the ads button can be used, so it has to run before
 * SelectFirstItem looks for a button to focus.
 */
#include "game/menus/shop_menu.h"

#include "engine/audio/audio.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progress/preference_keys.h"

namespace frost {

FL_DESCRIBE(ShopMenu) {
    type.Base<Menu>()
        .Field("coinsAmount", &ShopMenu::coinsAmount)
        .Field("adsState", &ShopMenu::adsState)
        .Field("adsButton", &ShopMenu::adsButton)
        .Field("purchaseJingle", &ShopMenu::purchaseJingle)
        .Op("OnShopItem", &ShopMenu::OnShopItem)
        .Op("OnEnableADS", &ShopMenu::OnEnableADS);
}

void ShopMenu::OnStart() {
    actions->Menu().Back()->performed.Add(this, [this](const CallbackContext&) { OnBackPressed(); });
}

void ShopMenu::OnDestroy() {
    // `actions` is null in a duplicate menu that OnCreate turned away before making its action
    // set.
    if (actions) actions->Menu().Back()->performed.Remove(this);
    SingletonMenu<ShopMenu>::OnDestroy();
}

void ShopMenu::SelectFirstItem() {
    if (selectedButton && selectedButton->IsUsable()) {
        selectedButton->Select();
        return;
    }
    // Takes the first usable button among the children; if none is usable the focus stays where it
    // was.
    for (fl::Button* b : GetEntity()->GetComponentsInChildren<fl::Button>())
        if (b->IsUsable()) {
            b->Select();
            return;
        }
}

void ShopMenu::ShowAds() {
    if (adsState) adsState->SetText(adsOff ? "ADS OFF" : "ADS ON");
    if (adsButton) adsButton->SetInteractable(!adsOff);
}

void ShopMenu::ShowMenu() {
    // A missing key counts as no coins, and likewise below as ads still on.
    coinsNum = fl::Preferences::HasKey(PrefKeys::coinsAmount) ? fl::Preferences::GetInt(PrefKeys::coinsAmount) : 0;
    if (coinsAmount) coinsAmount->SetText(std::to_string(coinsNum));
    adsOff = fl::Preferences::HasKey(PrefKeys::adsDisabled) && fl::Preferences::GetInt(PrefKeys::adsDisabled) > 0;
    ShowAds();
    SelectFirstItem();
}

void ShopMenu::OnShopItem(int item) {
    ButtonClickSFX();
    // Coins another game on this settings folder earned or spent since the shop was shown
    // count: the purchase adds to the stored balance, under the store's lock.
    fl::PreferenceStore::Update update(fl::Preferences::Store());
    // If the shop was shown with 30 coins and the stored balance has since become 80, item 2
    // stores 80 + 50 = 130, not 80. `update` lives until the function returns, so it spans both
    // this read and the write below.
    if (item >= 1 && item <= 3)
        coinsNum = fl::Preferences::HasKey(PrefKeys::coinsAmount) ? fl::Preferences::GetInt(PrefKeys::coinsAmount) : 0;
    // Item 0 turns ads off and leaves the coins alone; 1 to 3 add coins and go on to the shared
    // store step below; another number closes the shop without buying.
    switch (item) {
        case 0:
            fl::Preferences::SetInt(PrefKeys::adsDisabled, 1);
            fl::Preferences::Save();
            adsOff = true;
            ShowAds();
            // The greyed item must not keep the focus, or Enter lands on nothing.
            SelectFirstItem();
            fl::Music::PlayJingle(purchaseJingle);
            return;
        case 1: coinsNum += 10; break;
        case 2: coinsNum += 50; break;
        case 3: coinsNum += 100; break;
        default: Menu::OnBackPressed(); return;
    }
    fl::Preferences::SetInt(PrefKeys::coinsAmount, coinsNum);
    fl::Preferences::Save();
    if (coinsAmount) coinsAmount->SetText(std::to_string(coinsNum));
    fl::Music::PlayJingle(purchaseJingle);
}

// Besides turning ads back on, this sets the stored coins to 0. It writes only the preferences;
// ShowMenu is what reads them into the members and labels.
void ShopMenu::OnEnableADS() {
    fl::Preferences::SetInt(PrefKeys::coinsAmount, 0);
    fl::Preferences::SetInt(PrefKeys::adsDisabled, 0);
    fl::Preferences::Save();
}

}  // namespace frost
