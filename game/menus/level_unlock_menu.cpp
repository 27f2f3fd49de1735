/*
 * Sells one closed level at a time. The level pages hand over its number, name, price and scene
 * name before the popup opens, and accepting settles the purchase in the store and then in the
 * level's record in memory.
 */
#include "game/menus/level_unlock_menu.h"

#include "engine/audio/audio.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "game/menus/levels_menu_mobile.h"
#include "game/menus/shop_menu.h"
#include "game/progress/preference_keys.h"

namespace frost {

FL_DESCRIBE(LevelUnlockMenu) {
    type.Base<Menu>()
        .Field("levelNameLabel", &LevelUnlockMenu::levelNameLabel)
        .Field("levelPriceLabel", &LevelUnlockMenu::levelPriceLabel)
        .Field("coinsAmountLabel", &LevelUnlockMenu::coinsAmountLabel)
        .Field("unlockJingle", &LevelUnlockMenu::unlockJingle)
        .Op("OnUnlockPopupAccept", &LevelUnlockMenu::OnUnlockPopupAccept);
}

void LevelUnlockMenu::SetLevelName(const std::string& v) {
    if (levelNameLabel) levelNameLabel->SetText(v);
}

void LevelUnlockMenu::SetLevelPrice(int v) {
    levelPrice = v;
    if (levelPriceLabel) levelPriceLabel->SetText(std::to_string(v));
}

// A balance that was never stored counts as 0. The figure is for display; accepting reads it again
// before paying.
void LevelUnlockMenu::ShowMenu() {
    coinsAmount = fl::Preferences::HasKey(PrefKeys::coinsAmount) ? fl::Preferences::GetInt(PrefKeys::coinsAmount) : 0;
    if (coinsAmountLabel) coinsAmountLabel->SetText(std::to_string(coinsAmount));
}

void LevelUnlockMenu::OnUnlockPopupAccept() {
    ButtonClickSFX();
    // Under the store's lock, with what another game on this settings folder stored: its
    // coins count, and a level it opened already is not paid for again.
    fl::PreferenceStore::Update update(fl::Preferences::Store());
    coinsAmount = fl::Preferences::HasKey(PrefKeys::coinsAmount) ? fl::Preferences::GetInt(PrefKeys::coinsAmount) : 0;
    if (coinsAmountLabel) coinsAmountLabel->SetText(std::to_string(coinsAmount));
    // A stored cost of 0 or less marks a level as bought. With no stored cost the level still has
    // to be paid for.
    const std::string costKey = levelSceneName + "Cost";
    const bool openedElsewhere = fl::Preferences::HasKey(costKey) && fl::Preferences::GetInt(costKey) <= 0;
    if (!openedElsewhere && coinsAmount < levelPrice) {
        ShopMenu::Open();  // this popup waits below the shop
        return;
    }
    if (!openedElsewhere) {
        // With 50 coins and a price of 30, 20 remain and the level's cost becomes 0.
        coinsAmount -= levelPrice;
        fl::Preferences::SetInt(PrefKeys::coinsAmount, coinsAmount);
        fl::Preferences::SetInt(costKey, 0);
        fl::Preferences::Save();
    }
    // Done for a level opened elsewhere too: the record in memory still holds the old price, and a
    // press on the level page goes by that record.
    if (LevelsMenuMobile* lm = LevelsMenuMobile::Of(*GetWorld()))
        if (LevelsMobile* list = lm->Levels())
            if (currentLevelNum >= 0 && currentLevelNum < static_cast<int>(list->LevelsList().size()))
                list->LevelsList()[currentLevelNum].SetLevelCost(0);
    fl::Music::PlayJingle(unlockJingle);
    OnBackPressed();
}

}  // namespace frost
